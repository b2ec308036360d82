// The live link's reader: however the bytes are cut, it takes the same
// messages and refuses at the same point for the same reason; every message
// it takes writes back to the very bytes it came from; and it keeps no more
// than one message beyond the bytes given.
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "sync/link_protocol.h"

static std::string rewritten(const SyncLinkMessage& m)
{
    switch (m.type) {
    case SYNC_LINK_HELLO: return sync_link_hello(m.names, m.keyed, m.challenge);
    case SYNC_LINK_KEYS: return sync_link_keys(m.name, m.total, m.first, m.keys.data(), m.keys.size());
    case SYNC_LINK_ROW: return sync_link_row(m.row, m.playing, m.order);
    case SYNC_LINK_LOOP: return sync_link_loop(m.loopStart, m.loopEnd, m.order);
    case SYNC_LINK_PROOF: return sync_link_proof(m.proof);
    default: return sync_link_refuse(m.text);
    }
}

// The messages taken from the bytes given in pieces of step bytes, written
// again one after the other; the refusal, if any, in why.
static std::string readInPieces(const std::string& bytes, size_t step, std::string* why)
{
    SyncLinkReader r;
    std::string out;
    why->clear();
    for (size_t at = 0; at < bytes.size(); at += step) {
        size_t size = std::min(step, bytes.size() - at);
        SyncLinkMessage m;
        int got = sync_link_read(&r, bytes.data() + at, size, &m, why);
        for (; got == 1; got = sync_link_read(&r, "", 0, &m, why)) {
            FUZZ_CHECK(m.type >= SYNC_LINK_HELLO && m.type <= SYNC_LINK_REFUSE);
            out += rewritten(m);
            FUZZ_CHECK(r.pending.size() < 4 + (size_t)SYNC_LINK_MAX_MESSAGE + size);
        }
        if (got < 0)
            return out;
        FUZZ_CHECK(got == 0 && why->empty());
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes((const char*)data, size);
    std::string whyWhole, whySplit;
    std::string whole = readInPieces(bytes, std::max(size, (size_t)1), &whyWhole);
    std::string split = readInPieces(bytes, 1 + (size ? data[size - 1] % 7 : 0), &whySplit);
    FUZZ_CHECK(whole == split);
    FUZZ_CHECK(whyWhole == whySplit);
    FUZZ_CHECK(bytes.compare(0, whole.size(), whole) == 0);
    return 0;
}
