#pragma once
// The device file interface over POSIX files. Two folders are seen:
// - the bundle, holding all shipped data, read only: the VELMIRA_DATA setting,
//   else the "data" folder beside the program;
// - the writable root, $XDG_DATA_HOME/Velmira (default ~/.local/share/Velmira),
//   created on first write.
// Reads try the writable root, then the bundle; writes and deletes touch the
// writable root only. A name is a path below its root: "..", a zero unit or an
// empty name are refused. A file opened for writing goes to a temporary file
// of its own in the same folder and replaces the old file only when closed
// after every write succeeded; the folder is then synced. A failed, abandoned
// or interrupted rewrite leaves the old file whole.

#include <string>

#include "Array.h"
#include "FileInterface.h"
#include "String.h"

class FileInterfaceIPhone : public FileInterface {
public:
    // The installed object; the bundle folder is fixed here, the writable root
    // is worked out anew by each operation.
    FileInterfaceIPhone();
    ~FileInterfaceIPhone() override;

    FileInterface* OpenRead(SelvaEngine::String const& name, int length, bool packed, int size, int packedSize,
                            unsigned int offset) override;
    FileInterface* OpenWrite(SelvaEngine::String const& name, int length, bool packed, unsigned int offset) override;
    FileInterface* OpenAppend(SelvaEngine::String const& name, int length, bool packed, unsigned int offset) override;

    // A read or move succeeds only when every byte asked for is there; 0 bytes always succeed on an open file.
    bool Read(unsigned int size, void* data) override;
    // True only when every byte reached the file.
    bool Write(unsigned int size, void const* data) override;
    bool Seek(unsigned int size) override;
    int GetFileSize() override { return fileSize; }

    bool FileExist(SelvaEngine::String const& name) override;
    bool FileDelete(SelvaEngine::String const& name) override;
    bool FileRename(SelvaEngine::String const& from, SelvaEngine::String const& to) override;
    long long GetDeviceFreeSpace() override { return 0; }
    SelvaEngine::String* GetAppRootDir() override { return &appRootDir; }
    void SetAppRootDir(void*) override {}
    // Lists the entries directly inside the bundle; both arguments are ignored.
    bool FileEnumInit(char* directory, bool flag) override;
    bool FileGetNextEnum(SelvaEngine::String& name) override;

    // Closes the file; a rewrite replaces the old file here when every write
    // succeeded. Deleting a per-file object without Close abandons a rewrite.
    bool Close() override;
    SelvaEngine::String GetDirPreFix() override { return SelvaEngine::String("", false); }
    void Output(char*) override {}

    // Units before the first zero unit.
    static int GetStringLength(unsigned short const* text);
    // The folders as the settings give them now.
    static std::string BundleRoot();
    static std::string WritableRoot();

    static int fileCounter;  // per-file objects alive
    // Rewrites start as unnamed files in their folder, so a killed writer
    // leaves nothing behind; off, they start under a unique temporary name.
    static bool unnamedTemporaryFiles;

    int handle = -1;     // the open file descriptor of a per-file object; -1 none
    int fileSize = 0;    // size when opened for reading; 0 for writing and appending
    int position = 0;    // bytes consumed since opening, plus the opening offset
    Array<SelvaEngine::String*>* enumList = nullptr;  // entries of the last enumeration; owned
    int enumIndex = 0;
    bool packed = false;
    SelvaEngine::String appRootDir;  // the installed object: the bundle folder

private:
    // A per-file object around an open descriptor, moved `offset` bytes forward.
    FileInterfaceIPhone(int fd, bool packed, int offset, int size, int packedSize, int fileSize);
    FileInterface* OpenForWriting(SelvaEngine::String const& name, int length, bool packed, bool append);
    // Closes a rewrite and, when every step succeeds, puts it in place of the old file.
    bool Commit();
    // Closes a rewrite and removes its temporary file.
    void Discard();
    // A read found fewer bytes than the size said: false, and the file is used up.
    bool Shrunk();

    std::string bundlePath;  // the installed object's bundle folder
    std::string targetPath;  // a rewrite: the file it replaces on Close; empty otherwise
    std::string tempPath;    // a rewrite under a temporary name; empty while the file is unnamed
    bool writeFailed = false;
    // Reads go through this buffer, so a file read field by field costs one
    // system call per chunk; large reads go straight to the caller's memory.
    // The descriptor stands (bufferEnd - bufferStart) bytes past `position`.
    static constexpr unsigned int kReadBufferSize = 64 * 1024;
    unsigned char* readBuffer = nullptr;
    unsigned int bufferStart = 0;
    unsigned int bufferEnd = 0;
};
