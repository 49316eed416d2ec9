#include "foundation/VAQ.h"

#include <cstdlib>

#include "foundation/FileStream.h"
#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "foundation/VAQ3.h"
#include "foundation/VaqMapping.h"

namespace vyx {

VAQ::VaqLoadItem::~VaqLoadItem() {
    if (!CallerBuffer)
        std::free(Buffer);
}

void VAQ::VaqLoadItem::SetState(int32_t state) {
    Lock.Lock();
    State = state;
    Lock.Unlock();
}

int32_t VAQ::VaqLoadItem::GetState() {
    Lock.Lock();
    const int32_t state = State;
    Lock.Unlock();
    return state;
}

VAQ::VAQ() = default;

VAQ::~VAQ() {
    StopLoader();
    Lock();
    Requests.DeleteAll();
    Finished.DeleteAll();
    Unlock();
    delete RequestSemaphore;
    RequestSemaphore = nullptr;
}

void VAQ::StopLoader() {
    if (stopped)
        return;
    stopped = true;
    StopGate.Release(1);
    // Wakes a loader waiting for a request, so that it sees the gate at once.
    if (RequestSemaphore)
        RequestSemaphore->Release(1);
    Wait(0);
}

bool VAQ::CanLoadPart(VaqFileHandle file, int32_t, int32_t) {
    return file != nullptr;
}

void VAQ::Execute() {
    for (;;) {
        if (StopGate.TryAcquire() || CancelRequested())
            return;
        if (!RequestSemaphore || !RequestSemaphore->Acquire(1.0)) {
            Sleep(1);
            continue;
        }

        VaqLoadItem* item = nullptr;
        Lock();
        if (FlushRequest) {
            FlushRequest = false;
            Requests.DeleteAll();
            Finished.DeleteAll();
        }
        if (Requests.GetCount() > 0)
            item = Requests.GetItems()[0];
        Unlock();
        if (!item)
            continue;

        bool sized = item->Start != 0 || item->Size != 0;
        if (!item->File) {
            int32_t size = 0;
            item->File = FindFile(item->Folder, item->Name.Text(), &size);
            if (item->File && !sized)
                item->Size = size;
            sized = true;
        }
        if (!item->File) {
            item->SetState(VaqLoadItem::NotFound);
        } else if (!CanLoadPart(item->File, item->Start, item->Size)) {
            // Checked before the buffer is allocated: a damaged record may claim up to 2 GiB.
            item->SetState(VaqLoadItem::Failed);
        } else {
            item->SetState(VaqLoadItem::Loading);
            bool allocated = false;
            // A buffer of the loader's own needs a known size: start 0 and size 0 on a file handle
            // given with the request would read the whole member into an empty buffer. An empty
            // member still gets a buffer and loads.
            if (!item->CallerBuffer && !item->Buffer && sized) {
                item->Buffer = std::malloc(item->Size > 0 ? size_t(item->Size) : 1);
                allocated = item->Buffer != nullptr;
            }
            if (item->Buffer && LoadFilePart(item->File, item->Start, item->Size, item->Buffer)) {
                item->SetState(VaqLoadItem::Done);
            } else {
                if (allocated) {
                    std::free(item->Buffer);
                    item->Buffer = nullptr;
                }
                item->SetState(VaqLoadItem::Failed);
            }
        }

        Lock();
        Requests.Unlink(item);
        Finished.Add(item);
        Unlock();
    }
}

VAQ* OpenVaq(const char16_t* name) {
    VAQ* archive = nullptr;
    if (!name || !name[0] || IsDirectory(name)) {
        archive = new VaqMapping(name);
    } else {
        auto* file = new FileStream;
        if (!file->Open(name, FileStream::OpenRead)) {
            PutError(u"打开VAQ-3包裹文件<%s>失败！", name);
            delete file;
            return nullptr;
        }
        uint8_t header[8];
        static const uint8_t magic[6] = {'V', 'A', 'Q', '-', '3', 0x1A};
        bool good = file->Read(header, 8) == 8;
        for (int i = 0; good && i < 6; ++i)
            good = header[i] == magic[i];
        if (!good) {
            PutError(u"无法支持或已损坏的VAQ文件<%s>", name);
            delete file;
            return nullptr;
        }
        PutInfo(u"打开VAQ包<%s>完成！", name);
        auto* package = new VAQ3(file);
        // A directory that is cut short or claims more than the file holds: the package is damaged.
        if (!package->IsComplete()) {
            PutError(u"无法支持或已损坏的VAQ文件<%s>", name);
            delete package;
            return nullptr;
        }
        archive = package;
    }
    archive->RequestSemaphore = new Semaphore(0, 1024);
    archive->Start(ThreadPriorityNormal);
    return archive;
}

} // namespace vyx
