// The archive interface shared by VAQ-3 packages and mapped folders, with the load-request queue
// that its own loader thread serves. Users open an archive with OpenVaq, read members by path and
// delete the archive when done. An archive is used from one thread at a time.
#pragma once

#include <cstdint>

#include "foundation/ObjectList.h"
#include "foundation/Semaphore.h"
#include "foundation/String.h"
#include "foundation/Thread.h"

namespace vyx {

class Stream;

// Folder and file handles are opaque to callers; each kind of archive has its own.
using VaqFolderHandle = void*;
using VaqFileHandle = void*;

class VAQ : public Thread {
public:
    // One load request.
    class VaqLoadItem {
    public:
        enum : int32_t { NotFound = 2, Loading = 3, Failed = 4, Done = 5 };

        VaqLoadItem() = default;
        // Frees the buffer unless the caller supplied it.
        ~VaqLoadItem();
        VaqLoadItem(const VaqLoadItem&) = delete;
        VaqLoadItem& operator=(const VaqLoadItem&) = delete;

        ThreadMutex Lock;
        VaqFolderHandle Folder = nullptr;
        String Name;                  // the member's name inside Folder
        VaqFileHandle File = nullptr; // null until resolved
        int32_t Start = 0;
        int32_t Size = 0;
        bool CallerBuffer = false;
        void* Buffer = nullptr;
        int32_t State = 0;

        void SetState(int32_t state);
        int32_t GetState();
    };

    VAQ();
    // Stops the loader thread (when a derived destructor has not yet), then deletes the request
    // lists and the semaphore.
    ~VAQ() override;

    // The loader loop: serves Requests until StopLoader.
    void Execute() override;

    // Reads size bytes of the member from start into buffer; start 0 with size 0 is the whole member.
    virtual bool LoadFilePart(VaqFileHandle file, int32_t start, int32_t size, void* buffer) = 0;
    // False (with the line LoadFilePart would write) when that part cannot be read, so that the loader
    // thread refuses a request before it allocates for it. Everything can be tried by default.
    virtual bool CanLoadPart(VaqFileHandle file, int32_t start, int32_t size);
    virtual bool FileExist(const char16_t* path) = 0;
    // A stream over the member (the caller deletes it); null when missing.
    virtual Stream* LoadFile(const char16_t* path, bool toMemory) = 0;
    // The member in a new buffer (the caller frees it with std::free) and its size.
    virtual bool LoadFile(const char16_t* path, void** data, int32_t* size) = 0;
    // A null or empty path gives the root.
    virtual VaqFolderHandle GetFolder(const char16_t* path) = 0;
    virtual int32_t GetFileCount(VaqFolderHandle folder) = 0;
    virtual bool GetFileInfo(VaqFolderHandle folder, int32_t index, String& name, int32_t& size) = 0;
    virtual VaqFileHandle FindFile(VaqFolderHandle folder, const char16_t* name, int32_t* size) = 0;
    virtual VaqFileHandle FindFile(const char16_t* path, int32_t* size) = 0;
    virtual bool FileExist(VaqFolderHandle folder, const char16_t* name) = 0;
    virtual Stream* LoadFile(VaqFolderHandle folder, const char16_t* path, bool toMemory) = 0;
    virtual bool LoadFile(VaqFolderHandle folder, const char16_t* path, void** data, int32_t* size) = 0;

    // Tells the loader thread to end and waits for it. The loader is woken at once, so this returns
    // as soon as a request being served is finished. May be called from any thread, more than once.
    void StopLoader();

    // Created by OpenVaq (0, maximum 1024); owned.
    Semaphore* RequestSemaphore = nullptr;
    // Opened by StopLoader; the loader ends when it can take it. A semaphore rather than a lock held
    // by the constructing thread, so that no lock is ever released by a thread that does not own it.
    Semaphore StopGate{0, 1};
    bool FlushRequest = false;
    // Guarded by the archive's own lock.
    ObjectList<VaqLoadItem> Requests;
    ObjectList<VaqLoadItem> Finished;

private:
    bool stopped = false;
};

// A package file, or a folder on disk when name is an existing folder (or null or empty: the start
// folder), as an archive with its loader thread running; null (with a log line) when the package
// cannot be opened or is not a complete VAQ-3 package. The caller deletes the result.
VAQ* OpenVaq(const char16_t* name);

} // namespace vyx
