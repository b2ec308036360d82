// The author mode's reading of the driver's compile log, whose line numbers
// follow the shader text being edited. The driver's log is at most 4 KiB.
#include <string>

#include "author/shader_build.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 4096)
        return 0;
    std::string log((const char*)data, size);
    std::string text = quobShaderLogInFile(log, "p.fs", 1);
    FUZZ_CHECK(text.empty() || text.rfind("p.fs:", 0) == 0);
    return 0;
}
