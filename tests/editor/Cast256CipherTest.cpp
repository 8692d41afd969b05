/*
 * Runs the cipher against published vectors in both directions, then pins down which key lengths
 * it takes and how it handles buffers. Keys and expected results are hex text: fromHex turns a key
 * into bytes for setKey, and toHex turns a block back into text so that a mismatch prints
 * readably. A key is set before anything is enciphered, and the tests on whole buffers reuse the
 * first vector's 128-bit key.
 */
#include "description/Cast256Cipher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> fromHex(const std::string& hex)
{
    std::vector<std::uint8_t> out;
    // The bound i + 1 keeps substr on whole pairs, so an odd last digit is dropped and empty text
    // gives no bytes.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string toHex(const std::uint8_t* p, std::size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

struct Vector {
    const char* key;
    const char* cipher; // of the all-zero plaintext block
};

// The test vectors of RFC 2612, appendix.
const Vector kRfcVectors[] = {
    {"2342bb9efa38542c0af75647f29f615d", "c842a08972b43d20836c91d1b7530f6b"},
    {"2342bb9efa38542cbed0ac83940ac298bac77a7717942863", "1b386c0210dcadcbdd0e41aa08a7a7e8"},
    {"2342bb9efa38542cbed0ac83940ac2988d7c47ce264908461cc1b5137ae6b604", "4f6a2038286897b9c9870136553317fa"},
};

TEST(Cast256Cipher, MatchesRfcVectorsBothWays)
{
    for (const Vector& v : kRfcVectors) {
        const std::vector<std::uint8_t> key = fromHex(v.key);
        Cast256Cipher cipher;
        ASSERT_TRUE(cipher.setKey(key.data(), static_cast<int>(key.size() * 8))) << v.key;
        std::uint8_t block[16] = {};
        cipher.encryptBlock(block);
        EXPECT_EQ(toHex(block, 16), v.cipher) << "key " << v.key;
        // Both calls work in place, so the block holding the ciphertext has to come back as
        // sixteen zero bytes.
        cipher.decryptBlock(block);
        EXPECT_EQ(toHex(block, 16), std::string(32, '0')) << "key " << v.key;
    }
}

TEST(Cast256Cipher, RejectsKeyLengthsTheRfcDoesNotDefine)
{
    const std::uint8_t key[32] = {};
    Cast256Cipher cipher;
    // 120 and 136 sit one byte either side of the valid 128, and 288 is 32 bits beyond 256.
    for (int bits : {0, 64, 120, 136, 288})
        EXPECT_FALSE(cipher.setKey(key, bits)) << bits << " bits";
    EXPECT_FALSE(cipher.hasKey());
    EXPECT_TRUE(cipher.setKey(key, 160));
}

TEST(Cast256Cipher, CodeBookModePadsTheLastBlockWithZeros)
{
    const std::vector<std::uint8_t> key = fromHex(kRfcVectors[0].key);
    Cast256Cipher cipher;
    cipher.setKey(key.data(), 128);

    struct Case {
        std::size_t plain, sealed;
    };
    // Sizes round up to 16: 17 bytes take 32, 100 take 112, while 0 and 16 gain no extra block.
    // Deciphering returns the padding too.
    for (Case c : {Case{0, 0}, Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{100, 112}}) {
        std::vector<std::uint8_t> plain(c.plain);
        for (std::size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<std::uint8_t>(i * 37 + 1);
        const std::vector<std::uint8_t> sealed = cipher.encipher(plain.data(), plain.size());
        ASSERT_EQ(sealed.size(), c.sealed) << c.plain << " bytes";
        const std::vector<std::uint8_t> opened = cipher.decipher(sealed.data(), sealed.size());
        ASSERT_EQ(opened.size(), c.sealed);
        for (std::size_t i = 0; i < c.sealed; ++i)
            EXPECT_EQ(opened[i], i < c.plain ? plain[i] : 0) << "byte " << i << " of " << c.plain;
    }
}

TEST(Cast256Cipher, BlocksAreIndependent)
{
    const std::vector<std::uint8_t> key = fromHex(kRfcVectors[0].key);
    Cast256Cipher cipher;
    cipher.setKey(key.data(), 128);
    // Three equal blocks; chaining would make the second and third differ from the vector.
    const std::vector<std::uint8_t> zeros(48, 0);
    const std::vector<std::uint8_t> sealed = cipher.encipher(zeros.data(), zeros.size());
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(toHex(sealed.data() + 16 * b, 16), kRfcVectors[0].cipher) << "block " << b;
}

} // namespace
