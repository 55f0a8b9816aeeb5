/*
 * Encrypts strings and 4-byte numbers with AES and hands them out as Base64 text. The string pair
 * does the cipher work and the int and float methods wrap it, so a number is Base64-encoded twice:
 * its raw bytes before encryption, the cipher text after it. Decryption undoes these layers in
 * reverse order. They share one cipher, made in the constructor and gone after Dispose.
 */
#include "framework/core/EncryptionTool.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "framework/settings/NuvikSettings.h"

namespace Nuvik::Utility {

namespace {
constexpr std::size_t kKeyLength = 32;

engine::Aes MakeCipher(std::string_view key) {
    // Checked before the cipher is made, so a wrong length already fails in the constructor; the
    // message gives the length found, not the key.
    if (key.size() != kKeyLength) {
        throw engine::CryptographicException(
            "EncryptionTool: the key (setting 'encryption_key' of \"ProjectSettings\") must be " +
            std::to_string(kKeyLength) + " ASCII characters, found " + std::to_string(key.size()));
    }
    return engine::Aes(engine::Aes::KeyFromAscii(key), engine::CipherMode::ECB, engine::PaddingMode::PKCS7);
}

// Shifting fixes the byte order whatever the machine's own is: 258 (0x0102) gives 2, 1, 0, 0.
std::array<std::uint8_t, 4> LittleEndian(std::uint32_t bits) {
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

std::uint32_t FromLittleEndian(const engine::Bytes& bytes) {
    // Guards the four reads below; bytes after the fourth are ignored.
    if (bytes.size() < 4) {
        throw engine::FormatException("EncryptionTool: the decrypted value holds " + std::to_string(bytes.size()) +
                                      " bytes, 4 are needed");
    }
    // Each byte is widened before its shift, since it would otherwise be promoted to a signed int,
    // where a top byte of 0x80 or more does not fit.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}
}  // namespace

EncryptionTool::EncryptionTool() : EncryptionTool(NuvikSettings::settings()->encryption_key) {}

EncryptionTool::EncryptionTool(std::string_view key) : provider(MakeCipher(key)) {}

EncryptionTool::~EncryptionTool() = default;

std::string EncryptionTool::EncryptString(const std::string& sourceString) const {
    if (!provider) throw engine::CryptographicException("EncryptionTool: the tool was disposed");
    const auto* data = reinterpret_cast<const std::uint8_t*>(sourceString.data());
    return engine::Base64Encode(provider->Encrypt({data, sourceString.size()}));
}

std::string EncryptionTool::DecryptString(const std::string& sourceString) const {
    if (!provider) throw engine::CryptographicException("EncryptionTool: the tool was disposed");
    const engine::Bytes cipher = engine::Base64DecodeOrThrow(sourceString);
    const engine::Bytes plain = provider->Decrypt(cipher);
    return std::string(plain.begin(), plain.end());
}

std::string EncryptionTool::EncryptInt(int value) const {
    const auto bytes = LittleEndian(static_cast<std::uint32_t>(value));
    return EncryptString(engine::Base64Encode(bytes));
}

std::string EncryptionTool::EncryptFloat(float value) const {
    std::uint32_t bits = 0;
    // Copies the bit pattern instead of converting the value, so the same float comes back: 1.0f
    // is 0x3F800000 and gives the bytes 0, 0, 128, 63.
    std::memcpy(&bits, &value, sizeof bits);
    const auto bytes = LittleEndian(bits);
    return EncryptString(engine::Base64Encode(bytes));
}

int EncryptionTool::DecryptInt(const std::string& sourceString) const {
    const std::uint32_t bits = FromLittleEndian(engine::Base64DecodeOrThrow(DecryptString(sourceString)));
    return static_cast<int>(bits);
}

float EncryptionTool::DecryptFloat(const std::string& sourceString) const {
    const std::uint32_t bits = FromLittleEndian(engine::Base64DecodeOrThrow(DecryptString(sourceString)));
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void EncryptionTool::Dispose() {
    // The emptied optional is what EncryptString and DecryptString test, and it makes a second
    // Dispose do nothing.
    if (provider) provider->Dispose();
    provider.reset();
}

}  // namespace Nuvik::Utility
