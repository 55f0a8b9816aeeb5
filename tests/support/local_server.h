#pragma once

// A web server on 127.0.0.1 for tests, plain or with TLS, started by the test itself on a free port.
// Nothing it serves leaves the machine.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#error "the test server needs cpp-httplib with TLS (pkg-config cpp-httplib)"
#endif

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "engine/io/file.h"

namespace zp_tests {

/// A self-signed certificate for 127.0.0.1 and localhost (valid for a day), written as PEM files into
/// `folder`: "cert.pem" (also the authority a client must trust) and "key.pem".
inline void WriteTestCertificate(const std::filesystem::path& folder) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (key == nullptr) throw std::runtime_error("no test key");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                              std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    std::filesystem::create_directories(folder);
    FILE* c = std::fopen((folder / "cert.pem").c_str(), "wb");
    FILE* k = std::fopen((folder / "key.pem").c_str(), "wb");
    if (c == nullptr || k == nullptr) throw std::runtime_error("cannot write the test certificate");
    PEM_write_X509(c, cert);
    PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(c);
    std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
}

/// A server on 127.0.0.1 running on its own thread from construction to destruction. Add handlers to
/// `server()` before `Start()`. `Hold(seconds)` lets a handler wait (a slow answer) until the time
/// passes or the server stops, whichever comes first.
class LocalServer {
public:
    /// With `tlsFolder` set, serves https with the certificate written there (see WriteTestCertificate).
    explicit LocalServer(const std::filesystem::path& tlsFolder = {}) {
        if (tlsFolder.empty()) {
            server_ = std::make_unique<httplib::Server>();
        } else {
            WriteTestCertificate(tlsFolder);
            server_ =
                std::make_unique<httplib::SSLServer>((tlsFolder / "cert.pem").c_str(), (tlsFolder / "key.pem").c_str());
        }
        https_ = !tlsFolder.empty();
    }
    ~LocalServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    httplib::Server& server() { return *server_; }

    void Start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the local test server could not bind");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>" or "https://...".
    std::string Base() const {
        return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
    }

    /// Waits up to `seconds`, or until the server stops.
    void Hold(double seconds) {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool https_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace zp_tests
