// A shared object loaded at run time, by absolute path only.
#pragma once

namespace vyx {

class ExternalModule {
public:
    ExternalModule() = default;
    virtual ~ExternalModule(); // frees the module (as Free)
    ExternalModule(const ExternalModule&) = delete;
    ExternalModule& operator=(const ExternalModule&) = delete;

    // Frees a module already held, then loads fileName. On failure logs the error with the
    // system's text and gives false.
    bool Load(const char16_t* fileName);
    void Free();
    // The export's address; null with a log line when there is no module or no such export.
    void* GetFunc(const char* name);
    // The same without any message.
    void* GetFuncQuiet(const char* name);

    void* Handle = nullptr;
};

} // namespace vyx
