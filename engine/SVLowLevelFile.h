#pragma once
// The open files held in the file layer's handle table: a file opened through
// the platform interface, or a slice of a pak file. Release closes (and
// commits a rewrite); a file object deleted without Release abandons it.

class FileInterface;

class SVLowLevelFile {
public:
    SVLowLevelFile() = default;
    virtual ~SVLowLevelFile() = default;
    SVLowLevelFile(SVLowLevelFile const&) = delete;
    SVLowLevelFile& operator=(SVLowLevelFile const&) = delete;

    virtual bool Write(unsigned int size, void const* data) = 0;
    virtual bool Read(unsigned int size, void* data) = 0;
    virtual bool Skip(unsigned int size) = 0;
    // Closes and deletes the per-file object; for a rewrite, true only when it
    // replaced the old file.
    virtual bool Release() = 0;
    virtual int GetFileSize() = 0;

protected:
    // Closes and deletes a per-file object and clears the pointer; the close result.
    static bool ReleasePlatformFile(FileInterface*& file);
    // Deletes a per-file object unclosed and clears the pointer.
    static void AbandonPlatformFile(FileInterface*& file);
};

// A file opened through the interface; owns its per-file object.
class SVNormalFile : public SVLowLevelFile {
public:
    explicit SVNormalFile(FileInterface* file) : platformFile(file) {}
    ~SVNormalFile() override;

    bool Write(unsigned int size, void const* data) override;
    bool Read(unsigned int size, void* data) override;
    // Moves forward, stopping at the end of the file.
    bool Skip(unsigned int size) override;
    bool Release() override;
    int GetFileSize() override;

    FileInterface* platformFile;
};

// `size` bytes of a pak file, its per-file object positioned at their start.
// Reads and skips never leave the slice.
class SVPakFile : public SVLowLevelFile {
public:
    SVPakFile(FileInterface* file, int sliceSize, int slicePackedSize)
        : platformFile(file), size(sliceSize), packedSize(slicePackedSize) {}
    ~SVPakFile() override;

    bool Write(unsigned int, void const*) override { return false; }
    bool Read(unsigned int n, void* data) override;
    bool Skip(unsigned int n) override;
    bool Release() override;
    int GetFileSize() override { return size; }

    FileInterface* platformFile;  // owned; null when the pak file failed to open
    int size;
    int packedSize;  // kept, read by nothing: no packed format exists
    int position = 0;
};
