/*
 * Runs HTTP transfers without blocking the frame, and holds the helpers for escaping and checking
 * addresses. SendWebRequest sets up a curl easy handle and adds it to one shared multi handle;
 * PollAll, called before a world's frame, moves the transfers on, and WriteBody gathers the bytes
 * that arrive. An outcome passes through Finish, which stores it and frees the handle. The shared
 * list holds weak pointers, so the caller must keep its request alive, and dropping the last
 * pointer cancels the transfer. The shared state has no lock, so sending, polling and aborting
 * belong on one thread.
 */
#include "engine/net/web_request.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

// Gives the free functions below, including the curl callback, a way to the request's internals.
// Several accessors return references because the callers write through them: RemoveEasy nulls the
// handle and WriteBody raises the size flag.
struct WebRequestAccess {
    static void Finish(WebRequest& r, WebRequestResult result, std::string error) {
        r.Finish(result, std::move(error));
    }
    static void*& Easy(WebRequest& r) { return r.easy_; }
    static Bytes& Data(WebRequest& r) { return r.data_; }
    static bool& TooLarge(WebRequest& r) { return r.tooLarge_; }
    static bool& TimedOut(WebRequest& r) { return r.timedOut_; }
    static std::int64_t MaxBytes(const WebRequest& r) { return r.maxResponseBytes; }
    static long& Code(WebRequest& r) { return r.responseCode_; }
    static std::int64_t& Length(WebRequest& r) { return r.contentLength_; }
    static char* ErrorBuffer(WebRequest& r) { return r.errorBuffer_; }
    static int Timeout(const WebRequest& r) { return r.timeout; }
};

namespace {

// The list does not own its requests. An entry may be expired or finished until the next PollAll
// prunes it, so readers must lock it and check.
struct NetState {
    CURLM* multi = nullptr;
    std::vector<std::weak_ptr<WebRequest>> running;
    std::filesystem::path caFile;
};

// A function-local static is built on first use, so it is ready whichever caller comes first.
NetState& N() {
    static NetState state;
    return state;
}

// Global curl setup happens once per process, but the multi handle is made on demand: AbortAll
// destroys it and sets it to null, and the next request that is sent gets a fresh one here.
CURLM* Multi() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (N().multi == nullptr) N().multi = curl_multi_init();
    return N().multi;
}

// Every world polls the transfers before its frame's components run, and abandons them when it goes.
[[maybe_unused]] const int kPollPerWorld = World::WorldCreated().Add("engine.net", [] {
    if (World* w = World::Current()) w->beforeFrame.Add("web requests", [] { WebRequest::PollAll(); });
});
[[maybe_unused]] const int kAbortPerWorld = World::WorldDestroying().Add("engine.net", [] { WebRequest::AbortAll(); });

// Curl calls this from inside curl_multi_perform, possibly many times per response. The limit is
// inclusive and a chunk is taken whole or not at all: with a limit of 1000 and 900 bytes stored,
// 100 more are accepted and 101 are refused.
std::size_t WriteBody(char* ptr, std::size_t size, std::size_t count, void* user) {
    auto& request = *static_cast<WebRequest*>(user);
    const std::size_t n = size * count;
    Bytes& data = WebRequestAccess::Data(request);
    if (static_cast<std::int64_t>(data.size() + n) > WebRequestAccess::MaxBytes(request)) {
        // Curl reports a short write as a general write error, so this flag is what lets PollAll
        // recognise the size limit as the cause.
        WebRequestAccess::TooLarge(request) = true;
        return 0;  // curl abandons the transfer
    }
    data.insert(data.end(), reinterpret_cast<const std::uint8_t*>(ptr), reinterpret_cast<const std::uint8_t*>(ptr) + n);
    return n;
}

// Folds ASCII capitals in the text but not in the prefix, so the prefix must be passed in lower
// case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Safe to repeat, since the handle is nulled after the first call. The order matters: curl wants
// an easy handle taken out of its multi handle before cleanup, and removal also drops any
// completion message still queued for it.
void RemoveEasy(WebRequest& request) {
    void*& easy = WebRequestAccess::Easy(request);
    if (easy == nullptr) return;
    if (N().multi != nullptr) curl_multi_remove_handle(N().multi, static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
    easy = nullptr;
}

}  // namespace

// Requests must be owned by a shared_ptr, because SendWebRequest calls shared_from_this. Making
// them here guarantees that.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(Private{}, std::move(url));
}

WebRequest::WebRequest(Private, std::string url) : url_(std::move(url)) {}

// Curl holds a raw pointer to this object for its callback and private data, so the handle has to
// go before the memory does.
WebRequest::~WebRequest() { RemoveEasy(*this); }

// The first outcome stands: once the request is done, a later call changes nothing, so aborting a
// completed request keeps its result. Freeing the handle here means callers must not touch the
// easy handle or its message afterwards.
void WebRequest::Finish(WebRequestResult result, std::string error) {
    if (isDone()) return;
    result_ = result;
    error_ = std::move(error);
    RemoveEasy(*this);
}

// Can start a request once; a repeated call returns the same pointer and does nothing. Failures
// during setup are not thrown but stored through Finish, so the caller sees a request that is
// already done.
std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
    auto self = shared_from_this();
    if (sent_) return self;
    sent_ = true;
    const bool https = StartsWithNoCase(url_, "https://");
    if (!https && !StartsWithNoCase(url_, "http://")) {
        Finish(WebRequestResult::ConnectionError, "Unsupported address (only http and https): " + url_);
        return self;
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        Finish(WebRequestResult::ConnectionError, "Could not create the transfer");
        return self;
    }
    // Stored before the options are set, so that Finish and the destructor can release the handle
    // on any later exit.
    easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request that began on https may not be redirected to plain http, while one that began on
    // http may move to either.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a configured file, curl keeps its default certificate store.
    if (!N().caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, N().caFile.c_str());
    // Keeps curl from using signals for its timeouts, which would disturb a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // PollAll gets back from a finished easy handle to its request through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Lets curl refuse a response whose announced length is already over the limit. WriteBody
    // still counts bytes, which covers responses that announce no length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxResponseBytes));
    // The field is in seconds and curl wants milliseconds, so 30 becomes 30000. Zero or a negative
    // value sets no overall limit.
    if (timeout > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout) * 1000L);
    if (curl_multi_add_handle(Multi(), easy) != CURLM_OK) {
        Finish(WebRequestResult::ConnectionError, "Could not start the transfer");
        return self;
    }
    // Listed after curl has accepted the handle, so a request that failed to start never enters
    // the list.
    N().running.push_back(self);
    return self;
}

// A request that was never sent is left as it is and can still be sent.
void WebRequest::Abort() {
    if (sent_) Finish(WebRequestResult::ConnectionError, "Request aborted");
}

void WebRequest::Dispose() {
    Abort();
    RemoveEasy(*this);
}

// Reports 0 until a length is known and 1 once done, even after a failure. In between, 250 bytes
// of an announced 1000 give 0.25, and the clamp holds the value at 1 if more arrives than was
// announced.
float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    if (contentLength_ <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(data_.size()) / static_cast<float>(contentLength_));
}

// Read when a request is sent, so transfers already under way keep the setting they started with.
void WebRequest::SetCertificateAuthorityFileForTests(const std::filesystem::path& file) { N().caFile = file; }

// Works in a fixed order: prune the list, let curl move data, note the announced lengths, then
// settle the finished transfers. Settled requests stay listed until the next call prunes them.
void WebRequest::PollAll() {
    NetState& n = N();
    std::erase_if(n.running, [](const std::weak_ptr<WebRequest>& w) {
        auto r = w.lock();
        return !r || r->isDone();
    });
    if (n.running.empty() || n.multi == nullptr) return;
    int still = 0;
    // Does whatever can be done without waiting and returns. WriteBody runs inside this call.
    curl_multi_perform(n.multi, &still);
    // Announced lengths of the transfers still running, for progress.
    for (const auto& w : n.running) {
        if (auto r = w.lock(); r && WebRequestAccess::Easy(*r) != nullptr) {
            curl_off_t length = -1;
            if (curl_easy_getinfo(static_cast<CURL*>(WebRequestAccess::Easy(*r)), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                                  &length) == CURLE_OK &&
                length > 0) {
                // Curl gives -1 when the server announced no length; the stored value is then left
                // alone.
                WebRequestAccess::Length(*r) = length;
            }
        }
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(n.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        WebRequest* raw = nullptr;
        // The pointer is valid here because a request's destructor removes its handle, and with it
        // any queued message.
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        if (raw == nullptr) continue;
        WebRequest& r = *raw;
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        WebRequestAccess::Code(r) = code;
        // The result and the error text are copied before Finish, which frees the easy handle that
        // the message belongs to.
        const CURLcode rc = msg->data.result;
        const std::string detail = WebRequestAccess::ErrorBuffer(r)[0] != '\0'
                                       ? std::string(WebRequestAccess::ErrorBuffer(r))
                                       : std::string(curl_easy_strerror(rc));
        if (rc == CURLE_OK) {
            // A 404 is a completed transfer to curl, so it arrives as CURLE_OK and has to be told
            // apart by its status. Codes below 400 count as success.
            if (code >= 400) {
                WebRequestAccess::Finish(r, WebRequestResult::ProtocolError, "HTTP/1.1 " + std::to_string(code));
            } else {
                WebRequestAccess::Finish(r, WebRequestResult::Success, {});
            }
        } else if (WebRequestAccess::TooLarge(r) || rc == CURLE_FILESIZE_EXCEEDED) {
            WebRequestAccess::TooLarge(r) = true;
            WebRequestAccess::Finish(
                r, WebRequestResult::DataProcessingError,
                "Response larger than " + std::to_string(WebRequestAccess::MaxBytes(r)) + " bytes");
        } else if (rc == CURLE_OPERATION_TIMEDOUT) {
            WebRequestAccess::TimedOut(r) = true;
            WebRequestAccess::Finish(r, WebRequestResult::ConnectionError,
                                     "Request timeout after " + std::to_string(WebRequestAccess::Timeout(r)) + " s");
        } else {
            WebRequestAccess::Finish(r, WebRequestResult::ConnectionError, detail);
        }
    }
}

// The requests are aborted while the multi handle still exists, because RemoveEasy needs it to
// detach them. Walking a copy keeps the loop independent of changes to the shared list.
void WebRequest::AbortAll() {
    for (const auto& w : std::vector<std::weak_ptr<WebRequest>>(N().running)) {
        if (auto r = w.lock()) r->Abort();
    }
    N().running.clear();
    // Pooled connections close with the handle; the next request makes a new one.
    if (N().multi != nullptr) {
        curl_multi_cleanup(N().multi);
        N().multi = nullptr;
    }
}

// Filters for itself, since the list can hold expired or finished entries between polls.
int WebRequest::RunningCount() {
    int count = 0;
    for (const auto& w : N().running) {
        if (auto r = w.lock(); r && !r->isDone()) ++count;
    }
    return count;
}

// ---- addresses --------------------------------------------------------------------------------------

std::string EscapeURL(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type keeps bytes of 0x80 and above positive, so the shift below stays a valid
    // index from 0 to 15.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Decodes %41 as 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits after it is
// copied as it stands, and so is a plus sign. Decoded output is not scanned again, so %2541 gives
// %41.
std::string UnEscapeURL(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
            out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {
bool IsLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Applies the DNS limits of 253 characters in total and 63 per label. Empty labels are refused,
// which rules out a..b and also a trailing dot.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        if (!std::all_of(label.begin(), label.end(), IsLabelChar)) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool IsPort(std::string_view port) {
    // Five digits at most keep the value at 99999 or below, so the sum cannot overflow before the
    // range check.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}
}  // namespace

// Applies its own strict rules first and asks curl last, so an address must satisfy both.
bool IsWellFormedHttpsUrl(std::string_view url) {
    if (!StartsWithNoCase(url, "https://")) return false;
    for (char c : url) {
        // Refuses spaces and control characters. This includes an embedded zero, which would cut
        // the string short when it is passed to curl as a C string.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    const std::string_view rest = url.substr(8);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, authorityEnd);
    // Text before an @ in the authority is user information, so a familiar name there would not be
    // the real host. An @ later in the path is allowed.
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    // An IPv6 literal contains colons, so the port is looked for after the closing bracket:
    // [::1]:8443 splits into host [::1] and port 8443. What stands inside the brackets is left for
    // curl to judge.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            port = after.substr(1);
            hasPort = true;
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        hasPort = true;
    }
    // A colon with nothing after it fails here, because the port is then present but empty.
    if (hasPort && !IsPort(port)) return false;
    if (host.empty()) return false;
    if (host.front() != '[' && !IsHostName(host)) return false;
    // The parser libcurl fetches with has the last word.
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return false;
    const std::string copy(url);
    const bool ok = curl_url_set(parsed, CURLUPART_URL, copy.c_str(), 0) == CURLUE_OK;
    curl_url_cleanup(parsed);
    return ok;
}

}  // namespace engine
