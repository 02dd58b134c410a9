/*
 * Writes a small config text through SVFile and reads it back with ConfigReader::GetNewLine. Each
 * line comes back trimmed of spaces, tabs and carriage returns, with // comments cut off and blank
 * or comment-only lines skipped. "EOF" is returned when there is no file and every time after the
 * text ends. FileRoots sets up the file roots SVFile uses for the test.
 */
#include "ConfigReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileRoots.h"

namespace {

using SelvaEngine::ConfigReader;

TEST(ConfigReader, LinesComeTrimmedWithoutCommentsOrBlankLines) {
    testing_support::FileRoots roots;
    std::string const text = "  TIMER \t\r\n// a comment\n\n   \r\n30 // thirty\r\nKEYMAP";
    unsigned int h = 0;
    ASSERT_TRUE(SVFile::OpenWrite("config.txt", &h));
    ASSERT_TRUE(SVFile::Write(static_cast<unsigned int>(text.size()), text.data(), h));
    SVFile::Close(h);
    ASSERT_TRUE(SVFile::OpenRead("config.txt", &h));

    ConfigReader reader(nullptr);
    EXPECT_EQ(reader.GetNewLine().Compare("EOF"), 0);  // no file yet
    // The reader takes the open handle directly; the test closes it itself afterwards.
    reader.fileHandle = h;
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) {
        // GetSVChar hands back a new char array, which the caller frees with delete[].
        char* line = reader.GetNewLine().GetSVChar();
        lines.push_back(line);
        delete[] line;
    }
    // Five reads give the three kept lines and then EOF twice, so reading past the end is
    // harmless.
    EXPECT_EQ(lines, (std::vector<std::string>{"TIMER", "30", "KEYMAP", "EOF", "EOF"}));
    SVFile::Close(h);
}

}  // namespace
