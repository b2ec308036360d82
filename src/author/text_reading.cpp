#include "author/text_reading.h"

#include <thread>

static void quobReadTextNow(QuobTextReading* r, const std::string& path, const std::vector<std::string>& names)
{
    r->failed = sync_read_text(path.c_str(), names, &r->load, &r->problem);
    r->done = true;
}

std::shared_ptr<QuobTextReading> quobReadText(const std::string& path, const std::vector<std::string>& names,
                                              int beside)
{
    std::shared_ptr<QuobTextReading> r = std::make_shared<QuobTextReading>();
    if (!beside)
        quobReadTextNow(r.get(), path, names);
    else
        std::thread([r, path, names] { quobReadTextNow(r.get(), path, names); }).detach();
    return r;
}
