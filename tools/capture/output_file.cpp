#include "output_file.h"

#include <filesystem>
#include <system_error>

std::string capturePartPath(const std::string& path)
{
    return path + ".part";
}

bool captureMakeFinal(const std::string& path, std::string* error)
{
    std::error_code why;
    std::filesystem::rename(capturePartPath(path), path, why);
    if (why)
        *error = "cannot name the file " + path + ": " + why.message();
    return !why;
}
