#pragma once
// The platform file interface under the file layer (SVFile). One object is
// installed and opens files by name; each open gives a new per-file object
// that reads, writes, moves forward and closes. Only SVFile calls it.
// A file opened for writing replaces the old one only through Close after
// every write succeeded; a per-file object deleted without Close leaves the
// old file as it was.

namespace SelvaEngine {
class String;
}

class FileInterface {
public:
    FileInterface() = default;
    virtual ~FileInterface() = default;
    FileInterface(FileInterface const&) = delete;
    FileInterface& operator=(FileInterface const&) = delete;

    // Opening: `length` is the number of units of `name` to use. Each gives a
    // new per-file object owned by the caller, or null.
    virtual FileInterface* OpenRead(SelvaEngine::String const& name, int length, bool packed, int size, int packedSize,
                                    unsigned int offset) = 0;
    virtual FileInterface* OpenWrite(SelvaEngine::String const& name, int length, bool packed, unsigned int offset) = 0;
    virtual FileInterface* OpenAppend(SelvaEngine::String const& name, int length, bool packed, unsigned int offset) = 0;

    // Per-file operations.
    virtual bool Read(unsigned int size, void* data) = 0;
    virtual bool Write(unsigned int size, void const* data) = 0;
    // Moves forward by `size` bytes, stopping at the end of the file.
    virtual bool Seek(unsigned int size) = 0;
    virtual int GetFileSize() = 0;

    // Name operations of the installed object.
    virtual bool FileExist(SelvaEngine::String const& name) = 0;
    virtual bool FileDelete(SelvaEngine::String const& name) = 0;
    // Renames `from` to `to` in the writable root in one step, replacing `to`.
    virtual bool FileRename(SelvaEngine::String const& from, SelvaEngine::String const& to) = 0;
    virtual long long GetDeviceFreeSpace() = 0;
    virtual SelvaEngine::String* GetAppRootDir() = 0;
    virtual void SetAppRootDir(void* root) = 0;
    virtual bool FileEnumInit(char* directory, bool flag) = 0;
    virtual bool FileGetNextEnum(SelvaEngine::String& name) = 0;

    // Closes the file. For a file opened for writing, true only when the
    // written file has replaced the old one for good.
    virtual bool Close() = 0;
    virtual SelvaEngine::String GetDirPreFix() = 0;
    virtual void Output(char* text) = 0;

    bool IsInitialised() const { return initialised; }

protected:
    bool initialised = false;  // true once the installed object is ready
};
