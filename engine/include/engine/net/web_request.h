#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/enum_names.h"
#include "engine/io/file.h"
#include "engine/routines/routine.h"

/// Web requests over libcurl.
///
/// A request is made with `WebRequest::Get`, configured, and started with `SendWebRequest`. The
/// transfer runs on curl's multi interface without blocking: the world polls every running request
/// once a frame on the main thread (before the frame's components run), and a request reads as done
/// from the poll that saw it end. A routine can wait for it (`co_await request;`, it is an async
/// operation) or check `isDone()` once a frame.
///
/// Rules:
/// - Only http and https addresses are fetched (redirects too, at most 5; an https request is never
///   redirected to plain http). HTTPS verifies the peer's certificate and host name, always.
/// - A response larger than `maxResponseBytes` (4 MiB unless set) is abandoned as a
///   `DataProcessingError`; a transfer that takes longer than `timeout` seconds (0: no limit) is
///   abandoned as a `ConnectionError` naming the time-out.
/// - An HTTP status of 400 or more is a `ProtocolError`; the body is kept.
/// - Each engine world is one run: a world that goes abandons its running requests.
/// - Nothing here looks at `Application::internetReachability()`: callers that care ask it first.
/// @warning Main thread only.
namespace engine {

/// The outcome of a request.
enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
ENGINE_ENUM_NAMES(WebRequestResult, {WebRequestResult::InProgress, "InProgress"},
                  {WebRequestResult::Success, "Success"}, {WebRequestResult::ConnectionError, "ConnectionError"},
                  {WebRequestResult::ProtocolError, "ProtocolError"},
                  {WebRequestResult::DataProcessingError, "DataProcessingError"})

/// One GET request (see the module comment).
class WebRequest final : public AsyncOperationBase, public std::enable_shared_from_this<WebRequest> {
    struct Private {};

public:
    /// The largest response kept unless set otherwise: 4 MiB.
    static constexpr std::int64_t kDefaultMaxResponseBytes = 4 * 1024 * 1024;

    /// A new, unsent GET request of `url`.
    static std::shared_ptr<WebRequest> Get(std::string url);

    WebRequest(Private, std::string url);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    /// Seconds the whole transfer may take; 0: no limit. Set before sending.
    int timeout = 0;
    /// The largest response body accepted. Set before sending.
    std::int64_t maxResponseBytes = kDefaultMaxResponseBytes;

    /// Starts the transfer (once; later calls do nothing). A request whose transfer cannot even be set
    /// up (an address that is not http or https, for one) is done at once with its error.
    std::shared_ptr<WebRequest> SendWebRequest();
    /// Abandons a running transfer: it is done with the error "Request aborted".
    void Abort();
    /// Abandons the transfer and frees its resources; the result stays readable.
    void Dispose();

    const std::string& url() const { return url_; }
    /// Finished (successfully or not). Updated by the frame's poll only.
    bool isDone() const override { return result_ != WebRequestResult::InProgress; }
    WebRequestResult result() const { return result_; }
    /// The error text; empty on success.
    const std::string& error() const { return error_; }
    /// The HTTP status code; 0 before a response arrived.
    long responseCode() const { return responseCode_; }
    /// The response body received so far.
    const Bytes& data() const { return data_; }
    /// The response body as text (bytes kept as they are).
    std::string text() const { return std::string(data_.begin(), data_.end()); }
    /// Bytes received so far.
    std::int64_t downloadedBytes() const { return static_cast<std::int64_t>(data_.size()); }
    /// The transfer was abandoned because it took longer than `timeout`.
    bool timedOut() const { return timedOut_; }
    /// The response was abandoned because it grew larger than `maxResponseBytes`.
    bool tooLarge() const { return tooLarge_; }
    /// The announced body length, or 0 when unknown.
    std::int64_t contentLength() const { return contentLength_; }
    /// 0..1 while the length is known, else 0 until done; 1 when done.
    float downloadProgress() const;

    /// Test seam: a file of trusted certificates used instead of the system's (empty: the system's).
    static void SetCertificateAuthorityFileForTests(const std::filesystem::path& file);

    /// Polls every running request once (the world does this each frame).
    static void PollAll();
    /// Abandons every running request (a world that goes does this).
    static void AbortAll();
    /// The number of running transfers.
    static int RunningCount();

private:
    friend struct WebRequestAccess;
    void Finish(WebRequestResult result, std::string error);

    std::string url_;
    bool sent_ = false;
    WebRequestResult result_ = WebRequestResult::InProgress;
    std::string error_;
    long responseCode_ = 0;
    Bytes data_;
    std::int64_t contentLength_ = 0;
    bool tooLarge_ = false;
    bool timedOut_ = false;
    void* easy_ = nullptr;  // CURL*
    char errorBuffer_[256] = {};
};

/// Percent-encodes everything but unreserved characters (letters, digits, '-', '.', '_', '~').
std::string EscapeURL(std::string_view text);
/// Decodes percent escapes ("%20"); a malformed escape stays as it is.
std::string UnEscapeURL(std::string_view text);
/// True for a well-formed absolute address with the scheme "https" (any case): a host (a name or an
/// address, no user information), an optional port of 1 to 65535, then an optional path, query and
/// fragment without blanks or control characters.
bool IsWellFormedHttpsUrl(std::string_view url);

}  // namespace engine
