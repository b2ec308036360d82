// SHA-256 and its HMAC against the published test vectors, and outside text
// made printable.
#include <gtest/gtest.h>

#include <string>

#include "support/printable.h"
#include "support/sha256.h"

static std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
        out += std::string{digits[c >> 4], digits[c & 15]};
    return out;
}

static std::string unhex(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back((char)std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// FIPS 180-4's examples (one block, two blocks, a million bytes) and the
// lengths around the padding's edge.
TEST(Sha256, GivesThePublishedDigests)
{
    struct Case {
        std::string message, digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(quobSha256(c.message)), c.digest) << c.message.size() << " bytes";
}

// RFC 4231's cases 1-4, 6 and 7 (5 is a truncated output): keys shorter than
// a block, of a block's worth of bytes and longer than one.
TEST(Sha256, HmacGivesTheRfc4231Results)
{
    struct Case {
        std::string key, data, mac;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(quobHmacSha256(c.key, c.data)), c.mac) << c.data.substr(0, 20);
    EXPECT_TRUE(quobSameBytes("abc", "abc"));
    EXPECT_FALSE(quobSameBytes("abc", "abd"));
    EXPECT_FALSE(quobSameBytes("abc", "ab"));
}

// What a terminal would act on is written out; what it only shows is kept.
TEST(Printable, EscapesControlsAndBrokenUtf8AndKeepsTheRest)
{
    struct Case {
        std::string text, printed;
    } cases[] = {
        {"cam.dist 420", "cam.dist 420"},
        {"\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred"},
        {"a\nquob-editor: saved everything\r", "a\\x0aquob-editor: saved everything\\x0d"},
        {std::string("tab\tnul\0del\x7f", 12), "tab\\x09nul\\x00del\\x7f"},
        {"s\xc3\xa4\xc3\xa4t\xc3\xb6 \xe2\x82\xac \xf0\x9f\x8e\xb5", "s\xc3\xa4\xc3\xa4t\xc3\xb6 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},           // C1 CSI, written as UTF-8
        {"\x9b" "31m", "\\x9b31m"},                      // a lone C1 byte
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},  // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},             // a surrogate
        {"cut \xe2\x82", "cut \\xe2\\x82"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quobPrintable(c.text), c.printed) << c.printed;
}
