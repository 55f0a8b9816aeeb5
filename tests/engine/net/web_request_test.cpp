/*
 * Runs web requests against a local HTTPS server and checks how they finish, and tests the URL
 * helpers on their own. The fixture registers one handler per outcome, starts the server, then
 * names its certificate as the authority for requests. A test sends a request and steps frames
 * with short real sleeps, since the answer needs both engine frames and wall-clock time to arrive.
 * The authority path is static state of the request class, so each fixture test sets it on the way
 * in and resets it on the way out.
 */
#include "engine/net/web_request.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/routines/routine.h"
#include "engine/testing/world_test.h"

#include "tests/support/local_server.h"

namespace zp_tests {
namespace {

using engine::WebRequest;
using engine::WebRequestResult;

class WebRequestTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        tls = tw().cacheDir().string() + "/tls";
        server = std::make_unique<LocalServer>(tls);
        auto& s = server->server();
        s.Get("/text", [](const httplib::Request&, httplib::Response& r) { r.set_content("héllo", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("not here", "text/plain");
        });
        // The handler keeps the server itself, not the fixture's pointer: that pointer is already null
        // while the server shuts down and a slow answer is still being held.
        s.Get("/slow", [held = server.get()](const httplib::Request&, httplib::Response& r) {
            held->Hold(10);
            r.set_content("late", "text/plain");
        });
        // 5 MiB is 5242880 bytes, above the 4194304 that the failure table expects as the limit.
        s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(5 * 1024 * 1024, 'x'), "text/plain");
        });
        // A chunked answer carries no length up front, so the limit can only be noticed while the
        // body is arriving.
        s.Get("/big-stream", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                const std::string block(64 * 1024, 'y');
                sink.write(block.data(), block.size());
                // The offset counts the bytes before this block. At the 97th block it is exactly 6
                // MiB, which is not greater, so a client that reads on gets 98 blocks.
                if (offset > 6u * 1024 * 1024) sink.done();
                return true;
            });
        });
        s.Get("/cut", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                sink.write("part", 4);
                return false;  // the connection drops before the body ends
            });
        });
        server->Start();
        // Without this the server's certificate would not verify and each fetch would end as a
        // connection error.
        WebRequest::SetCertificateAuthorityFileForTests(tls + "/cert.pem");
    }
    void TearDown() override {
        // The path lies in this test's cache folder and the setting outlives the fixture, so it
        // must not carry over.
        WebRequest::SetCertificateAuthorityFileForTests({});
        // The world ends while the server still exists; the server goes last.
        engine::WorldTest::TearDown();
        server.reset();
    }
    /// Sends and steps frames (with a little real time between them) until the request is done.
    std::shared_ptr<WebRequest> Fetch(const std::string& path, int timeout = 0) {
        auto r = WebRequest::Get(server->Base() + path);
        r->timeout = timeout;
        r->SendWebRequest();
        // Bounded so that a request that never ends cannot hang the run: 3000 rounds sleep at
        // least 6 seconds in total. The request is returned either way, so callers check isDone()
        // themselves.
        for (int i = 0; i < 3000 && !r->isDone(); ++i) {
            StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return r;
    }

    std::string tls;
    std::unique_ptr<LocalServer> server;
};

TEST_F(WebRequestTest, AnHttpsTextArrivesWithItsCodeAndBytesOverTheFramesPoll) {
    auto r = WebRequest::Get(server->Base() + "/text");
    r->SendWebRequest();
    EXPECT_FALSE(r->isDone()) << "sending never blocks for the answer";
    for (int i = 0; i < 3000 && !r->isDone(); ++i) {
        StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop may also have run out of rounds, so this is settled before the results are read.
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "héllo");
    // Five characters but six bytes, because "é" takes two in UTF-8.
    EXPECT_EQ(r->data().size(), 6u);
    EXPECT_EQ(r->downloadProgress(), 1.0f);
    EXPECT_EQ(WebRequest::RunningCount(), 0);
}

TEST_F(WebRequestTest, FailuresAreReportedByKind) {
    struct Case {
        const char* path;
        int timeout;
        WebRequestResult result;
        const char* error;
    };
    const Case cases[] = {
        {"/missing", 0, WebRequestResult::ProtocolError, "404"},
        {"/slow", 1, WebRequestResult::ConnectionError, "timeout"},
        {"/big", 0, WebRequestResult::DataProcessingError, "larger than 4194304 bytes"},
        {"/big-stream", 0, WebRequestResult::DataProcessingError, "larger than 4194304 bytes"},
        {"/cut", 0, WebRequestResult::ConnectionError, ""},
    };
    for (const Case& c : cases) {
        auto r = Fetch(c.path, c.timeout);
        ASSERT_TRUE(r->isDone()) << c.path;
        EXPECT_EQ(r->result(), c.result) << c.path << ": " << r->error();
        // The expected text only has to occur somewhere in the error. An empty one is found at
        // position 0, so "/cut" checks the kind alone.
        EXPECT_NE(r->error().find(c.error), std::string::npos) << c.path << ": " << r->error();
        // Holds for the oversized answers too: what is kept never passes the limit.
        EXPECT_LE(r->data().size(), 4u * 1024 * 1024) << c.path;
    }
    EXPECT_EQ(Fetch("/missing")->text(), "not here") << "an error page's body is kept";
}

TEST_F(WebRequestTest, AnUntrustedCertificateOrAnotherSchemeIsRefused) {
    // Replaces the path from SetUp with a file that does not exist, leaving nothing to verify the
    // server's certificate against.
    WebRequest::SetCertificateAuthorityFileForTests("/nonexistent/ca.pem");
    auto untrusted = Fetch("/text");
    EXPECT_EQ(untrusted->result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(untrusted->text().empty());
    // Refused on sending: the request is done before a single frame is stepped.
    auto file = WebRequest::Get("file:///etc/passwd")->SendWebRequest();
    EXPECT_TRUE(file->isDone());
    EXPECT_EQ(file->result(), WebRequestResult::ConnectionError);
}

// The request is taken by value, so the coroutine frame keeps it alive while suspended. The log is
// a plain pointer and must outlive the routine.
engine::Routine AwaitRequest(std::shared_ptr<WebRequest> request, std::vector<std::string>* log) {
    co_await request;
    log->push_back(request->text());
}

TEST_F(WebRequestTest, ARoutineCanAwaitARequestAndAnAbortEndsIt) {
    std::vector<std::string> log;
    auto r = WebRequest::Get(server->Base() + "/text")->SendWebRequest();
    (void)tw().world().routines().Start(AwaitRequest(r, &log));
    // Waits for the log rather than for isDone(), because the routine's resumption is what is
    // being tested.
    for (int i = 0; i < 3000 && log.empty(); ++i) {
        StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(log, std::vector<std::string>{"héllo"});

    auto slow = WebRequest::Get(server->Base() + "/slow")->SendWebRequest();
    StepFrames(2);
    // The answer is still held by the server here, so only the abort can end the request, and it
    // does so without another frame.
    slow->Abort();
    EXPECT_TRUE(slow->isDone());
    EXPECT_EQ(slow->error(), "Request aborted");
}

TEST(WebAddresses, EscapingAndTheHttpsCheck) {
    // Escaping works on UTF-8 bytes: "ü" becomes C3 BC. A space turns into %20 rather than a plus,
    // and "~" stays.
    EXPECT_EQ(engine::EscapeURL("a b/ü~"), "a%20b%2F%C3%BC~");
    // "%zz" has no hex digits and "%4" is cut short, so both pass through unchanged.
    EXPECT_EQ(engine::UnEscapeURL("a%20b%2F%C3%BC~%zz%4"), "a b/ü~%zz%4");
    struct Case {
        const char* url;
        bool valid;
    };
    // The scheme may be in capitals and the host a bracketed IPv6 address. Refused are user info,
    // ports outside 1 to 65535, blanks and line breaks, an empty host, and host labels that are
    // empty or start with a hyphen.
    const Case cases[] = {
        {"https://example.com/LanguageText/Text", true},
        {"HTTPS://127.0.0.1:8443/a?b=c#d", true},
        {"https://[::1]:443/x", true},
        {"http://example.com/x", false},
        {"https://user:pw@example.com/", false},
        {"https://example.com:0/", false},
        {"https://example.com:70000/", false},
        {"https://exa mple.com/", false},
        {"https://example.com/a\nb", false},
        {"https:///path", false},
        {"https://-x.com/", false},
        {"https://a..b/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::IsWellFormedHttpsUrl(c.url), c.valid) << c.url;
}

}  // namespace
}  // namespace zp_tests
