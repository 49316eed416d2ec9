/*
 * Logs a plug-in's name and file as it is destroyed.
 */
#include "foundation/PlugIn.h"

#include "foundation/Log.h"

namespace vyx {

PlugIn::PlugIn() = default;

PlugIn::~PlugIn() {
    PutInfo(u"释放插件<%s>:<%s>完成", Name.Text(), FileName.Text());
}

} // namespace vyx
