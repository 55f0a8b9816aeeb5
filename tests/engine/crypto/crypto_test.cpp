/*
 * Checks MD5, Base64 and AES against known results, then by round trips and by input that must be
 * refused. Small helpers turn hex or text into byte arrays, which are fed to the engine and
 * compared whole. The refusals matter as much as the results: Base64 offers a form with an empty
 * result and one that throws, while AES reports bad keys, sizes and padding by exception.
 */
#include "engine/crypto/crypto.h"

#include <gtest/gtest.h>

namespace {

using engine::Aes;
using engine::Bytes;
using engine::CipherMode;
using engine::PaddingMode;

Bytes FromHex(std::string_view hex) {
    Bytes out;
    // Two digits make one byte, so "8e" becomes 0x8E. The bound i + 1 drops an odd last digit
    // instead of reading past the end.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The inputs run from nothing up to 80 characters, which is more than one 64-byte MD5 block, so
// the step from block to block is covered as well.
TEST(Md5, KnownDigestsAreLowerCaseHex) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"привет", "608333adc72f545078ede3aad71bfe74"},  // UTF-8 bytes
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(engine::Md5Hex(text), digest) << text;
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // Lengths 0 to 6 go twice through each remainder modulo 3, and so through two, one and no
    // padding signs.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(engine::Base64Encode(std::string_view(plain)), encoded);
        EXPECT_EQ(engine::Base64Decode(encoded), B(plain)) << encoded;
    }
    const Bytes all = [] {
        Bytes b;
        for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i));
        return b;
    }();
    // Covers every byte value, zero included. 256 leaves a remainder of 1 modulo 3, so the text
    // ends in two padding signs.
    EXPECT_EQ(engine::Base64Decode(engine::Base64Encode(all)), all);
    EXPECT_EQ(engine::Base64Decode(" Zm9v\r\nYmFy\t"), B("foobar"));
}

TEST(Base64, MalformedTextIsAFailureNotACrash) {
    // Besides wrong lengths and misplaced padding, leftover bits must be zero: in "Zh==" the h is
    // 33, binary 100001, of which only the top two bits are data, so the final 1 is refused.
    // Missing padding and the URL alphabet's - and _ are refused too.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!", "Zg==Zg==", "=Zg=", "Zh==", "Zm9=", "Zm8", "====", "Zm9v-_"}) {
        EXPECT_FALSE(engine::Base64Decode(bad)) << bad;
        EXPECT_THROW(engine::Base64DecodeOrThrow(bad), engine::FormatException) << bad;
    }
}

TEST(Aes, MatchesThePublishedVectors) {
    // FIPS-197 appendix C.3 (AES-256, one block, no padding).
    Aes ecb(FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"), CipherMode::ECB,
            PaddingMode::None);
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    EXPECT_EQ(ecb.Encrypt(plain), FromHex("8ea2b7ca516745bfeafc49904b496089"));
    EXPECT_EQ(ecb.Decrypt(FromHex("8ea2b7ca516745bfeafc49904b496089")), plain);

    // SP 800-38A F.2.5 (AES-256 CBC, first block).
    Aes cbc(FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"), CipherMode::CBC,
            PaddingMode::None, FromHex("000102030405060708090a0b0c0d0e0f"));
    EXPECT_EQ(cbc.Encrypt(FromHex("6bc1bee22e409f96e93d7e117393172a")), FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));

    // PKCS #7 adds a whole block to a whole-block input; the first block is unchanged.
    Aes padded(FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
    const Bytes withPadding = padded.Encrypt(plain);
    // The 16 input bytes fill a block, so padding adds a second one. The slice below needs at
    // least 16 bytes, hence the assertion that stops the test.
    ASSERT_EQ(withPadding.size(), 32u);
    EXPECT_EQ(Bytes(withPadding.begin(), withPadding.begin() + 16), FromHex("8ea2b7ca516745bfeafc49904b496089"));
}

TEST(Aes, AnAsciiKeyInEcbWithPkcs7EncryptsTextToKnownBase64) {
    // Same result as `openssl enc -aes-256-ecb` with this key.
    Aes aes(Aes::KeyFromAscii("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(aes.KeySizeBits(), 256u);
    // Five bytes of text and eleven of padding make one block of 16, which is 24 characters in
    // Base64.
    EXPECT_EQ(engine::Base64Encode(aes.Encrypt(B("Hello"))), "p8XlRjaYVtRcso7RVws3+g==");
    EXPECT_EQ(aes.Decrypt(engine::Base64DecodeOrThrow("p8XlRjaYVtRcso7RVws3+g==")), B("Hello"));
}

TEST(Aes, EveryLengthRoundTrips) {
    Aes aes(Aes::KeyFromAscii("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    // The range passes the block edges at 16, 32 and 48. Padding is always added, so 15 bytes give
    // 16 but 16 give 32.
    for (std::size_t n = 0; n <= 49; ++n) {
        Bytes plain(n);
        for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
        const Bytes cipher = aes.Encrypt(plain);
        EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16);
        EXPECT_EQ(aes.Decrypt(cipher), plain) << n;
    }
}

TEST(Aes, FailuresAreThrownToTheCaller) {
    Aes aes(Aes::KeyFromAscii("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    const Bytes cipher = aes.Encrypt(B("secret value"));
    // Encrypted data comes in whole blocks: 15 bytes are not one, and the empty input below lacks
    // even the block that padding guarantees.
    EXPECT_THROW(aes.Decrypt(Bytes(cipher.begin(), cipher.end() - 1)), engine::CryptographicException);
    EXPECT_THROW(aes.Decrypt(Bytes{}), engine::CryptographicException);
    Aes other(Aes::KeyFromAscii("ZYXWVUTSRQPONMLKJIHGFEDCBA543210"));
    // ECB has no integrity check, so a wrong key shows only through broken padding. Another choice
    // of keys or text could decrypt to valid padding by chance and would not throw.
    EXPECT_THROW(other.Decrypt(cipher), engine::CryptographicException);

    EXPECT_THROW(Aes(B("short key")), engine::CryptographicException);
    EXPECT_THROW(Aes::KeyFromAscii("31 characters are not enough!!!"), engine::CryptographicException);
    // The Cyrillic letters take two bytes each, which brings this string to exactly 32 bytes. The
    // length is therefore right, and only the check for ASCII can refuse it.
    EXPECT_THROW(Aes::KeyFromAscii("non-ASCII ключ 0123456789abc"), engine::CryptographicException);
    // The 16-byte key is a valid size, so what is refused is CBC without an initialisation vector.
    EXPECT_THROW(Aes(FromHex("000102030405060708090a0b0c0d0e0f"), CipherMode::CBC), engine::CryptographicException);
    Aes none(FromHex("000102030405060708090a0b0c0d0e0f"), CipherMode::ECB, PaddingMode::None);
    EXPECT_THROW(none.Encrypt(B("not 16")), engine::CryptographicException);

    // After Dispose the object can no longer encrypt, and trying to is an exception.
    aes.Dispose();
    EXPECT_THROW(aes.Encrypt(B("x")), engine::CryptographicException);
}

}  // namespace
