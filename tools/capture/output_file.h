// A file is written under its name plus ".part" and takes its own name only
// once complete, so that no unfinished file ever passes for a finished one.
#pragma once
#include <string>

std::string capturePartPath(const std::string& path);
// Gives the finished part file its own name, replacing any file of that name.
bool captureMakeFinal(const std::string& path, std::string* error);
