// Captures fatal errors and warnings in a test instead of ending the process:
// the developer switch is set for the capture's lifetime, so reports return.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "common/report.h"
#include "test_env.h"

struct ReportCapture {
    std::vector<std::string> fatals;
    std::vector<std::string> warnings;

    ReportCapture()
    {
        active = this;
        testSetEnv("FUCK_QUOB", "1");
        quobReportHook = record;
    }
    ~ReportCapture()
    {
        quobReportHook = nullptr;
        testUnsetEnv("FUCK_QUOB");
        active = nullptr;
    }
    std::string lastFatal() const { return fatals.empty() ? "" : fatals.back(); }

    static inline ReportCapture* active = nullptr;
    static void record(const char* message, int fatal)
    {
        (fatal ? active->fatals : active->warnings).push_back(message);
    }
};
