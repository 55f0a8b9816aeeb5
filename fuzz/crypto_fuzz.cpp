// Feeds arbitrary text to Base64 decoding and to the string decryption of the encryption helper
// (AES-256 ECB, PKCS #7), which must refuse bad input by throwing its own exceptions only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/crypto/crypto.h"
#include "engine/log/log.h"

#include "framework/core/EncryptionTool.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string text(fuzz::Text(data, size));
    if (auto bytes = engine::Base64Decode(text)) {
        // What decodes encodes back to the same bytes.
        if (engine::Base64Decode(engine::Base64Encode(*bytes)) != bytes) __builtin_trap();
    }
    static const Nuvik::Utility::EncryptionTool tool("0123456789abcdef0123456789ABCDEF");
    try {
        (void)tool.DecryptString(text);
    } catch (const engine::Exception&) {
    }
    try {
        (void)tool.DecryptInt(text);
        (void)tool.DecryptFloat(text);
    } catch (const engine::Exception&) {
    }
    // A round trip of the input as plain text.
    if (tool.DecryptString(tool.EncryptString(text)) != text) __builtin_trap();
    return 0;
}
