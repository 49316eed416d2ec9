// The table the test plug-ins hand out (interface version 1 and 3) and what the tests read back.
#pragma once

#include <cstdint>

extern "C" {
typedef void (*TestRecordSink)(const char* event);
}

struct TestPlugInInterface {
    int32_t (*Answer)();                 // the plug-in's number: 42 unless the plug-in says otherwise
    void (*Attach)(TestRecordSink sink); // the recorder hands its calls, those made so far first, to sink
};
