#pragma once
// The picker: a file-selection dialog of another program (zenity), started
// with an argument vector, never through a shell. It runs beside the game; a
// thread of ours collects the chosen paths when it ends.

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace media {

class FilePicker {
public:
    enum class Answer { None, Chosen, Cancelled };

    explicit FilePicker(std::string program = "zenity") : program_(std::move(program)) {}
    ~FilePicker() { close(); }
    FilePicker(const FilePicker&) = delete;
    FilePicker& operator=(const FilePicker&) = delete;

    // Shows several-file selection starting in `folder`, offering the given
    // extensions; false when the program cannot be started (then no picker
    // is showing). Width and height 0 leave the dialog its own size.
    bool open(const std::string& folder, const std::vector<std::string>& extensions, int width, int height);
    // Ends a dialog still showing; it answers nothing.
    void close();
    bool isOpen() const;
    // The answer of a dialog that has ended (once), else None.
    Answer takeAnswer(std::vector<std::string>* paths);

    // The argument vector that open() starts.
    std::vector<std::string> arguments(const std::string& folder, const std::vector<std::string>& extensions,
                                       int width, int height) const;

private:
    void collect(int fd);

    std::string program_;
    mutable std::mutex mutex_;
    std::thread waiter_;
    pid_t pid_ = -1;
    bool exited_ = false;
    Answer answer_ = Answer::None;
    std::vector<std::string> paths_;
};

}  // namespace media
