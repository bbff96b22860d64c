// The HTTP client behind the update service, against a loopback server: what counts as
// an answer, and the time and size limits.
#include <gtest/gtest.h>

#include <QTest>
#include <optional>

#include "LoopbackHttpServer.h"
#include "platform/QtHttpClient.h"

namespace {

using namespace std::chrono_literals;
using Behaviour = LoopbackHttpServer::Behaviour;
using Route = LoopbackHttpServer::Route;

// get must deliver its answer later through the event loop, never during the call itself. The wait
// is bounded at 15 s, and an empty HttpResponse comes back if no answer arrives, which then fails
// the answered checks.
HttpResponse fetch(HttpClient& client, const HttpClient::Request& request) {
    std::optional<HttpResponse> result;
    client.get(request, [&result](const HttpResponse& response) { result = response; });
    EXPECT_FALSE(result.has_value()) << "called back from inside get()";
    EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 15000));
    return result.value_or(HttpResponse{});
}

// limit is the client's time limit, 10 s unless a case sets one. errorPart is a substring the
// failure text must contain.
struct AnswerCase {
    const char* name;
    Route route;
    bool answered;
    int status;
    const char* statusText;
    const char* errorPart;
    std::chrono::milliseconds limit = 10s;
};

TEST(HttpClient, AnAnswerHasAStatusAndAWholeBodyEverythingElseIsAFailure) {
    // A 404 or 500 with a full body counts as an answer. A dropped connection, a cut body, an
    // answer after the time limit, or a body over the 100-byte size limit does not.
    const AnswerCase cases[] = {
        {"version", {.body = "1.18\n"}, true, 200, "OK", ""},
        {"not found",
         {.status = 404, .reason = "Not Found", .body = "<html>gone</html>"},
         true,
         404,
         "Not Found",
         ""},
        {"server error",
         {.status = 500, .reason = "Internal Server Error"},
         true,
         500,
         "Internal Server Error",
         ""},
        {"dropped", {.behaviour = Behaviour::Drop}, false, 0, "", ""},
        {"cut body", {.body = "1.1", .behaviour = Behaviour::CloseMidBody}, false, 0, "", ""},
        {"late", {.body = "1.18", .delayMs = 5000}, false, 0, "", "no answer within 0.5 s", 500ms},
        {"too large", {.body = QByteArray(300, 'x')}, false, 0, "", "larger than 100 bytes"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        server.route("/v", c.route);
        QtHttpClient client(c.limit);
        const HttpResponse response =
            fetch(client, {QUrl(server.url("/v")), HttpClient::Limit::WholeAnswer, 100});
        EXPECT_EQ(response.answered, c.answered);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.statusText, c.statusText);
        // An answer carries exactly the body served and no error text. A failure carries no body
        // at all, even when some bytes arrived.
        if (c.answered) {
            EXPECT_EQ(response.body, c.route.body);
            EXPECT_TRUE(response.error.isEmpty());
        } else {
            EXPECT_TRUE(response.body.isEmpty());
            EXPECT_FALSE(response.error.isEmpty());
            EXPECT_TRUE(response.error.contains(c.errorPart)) << response.error.toStdString();
        }
    }
}

TEST(HttpClient, NothingListeningIsAFailureWithTheReason) {
    QtHttpClient client(2000ms);
    // deadAddress gives a port with nothing listening, so the connection is refused rather than
    // timing out.
    const HttpResponse response = fetch(client, {QUrl(LoopbackHttpServer::deadAddress() + "/v")});
    EXPECT_FALSE(response.answered);
    EXPECT_TRUE(response.error.contains("refused", Qt::CaseInsensitive))
        << response.error.toStdString();
}

// Five pieces 400 ms apart: too slow as a whole for 1.2 s, never silent that long.
TEST(HttpClient, ADownloadMayTakeLongerThanTheLimitWhileDataKeepsComing) {
    LoopbackHttpServer server;
    const QByteArray program(5000, 'p');
    server.route("/file", {.body = program, .trickleMs = 400});
    QtHttpClient client(1200ms);

    // Under WholeAnswer the clock covers the whole response, and five pieces 400 ms apart run past
    // 1.2 s.
    const HttpResponse whole =
        fetch(client, {QUrl(server.url("/file")), HttpClient::Limit::WholeAnswer, 1 << 20});
    EXPECT_FALSE(whole.answered);
    EXPECT_EQ(whole.error, "no answer within 1.2 s");

    // Under BetweenData the clock restarts with each piece, and no gap reaches 1.2 s. The 1 << 20
    // byte limit is far above the 5000-byte body.
    const HttpResponse between =
        fetch(client, {QUrl(server.url("/file")), HttpClient::Limit::BetweenData, 1 << 20});
    EXPECT_TRUE(between.answered) << between.error.toStdString();
    EXPECT_EQ(between.body, program);
}

TEST(HttpClient, ARequestStillRunningWhenTheClientGoesNeverCallsBack) {
    LoopbackHttpServer server;
    server.route("/v", {.body = "1.18", .delayMs = 200});
    int calls = 0;
    {
        QtHttpClient client(2000ms);
        client.get({QUrl(server.url("/v"))}, [&calls](const HttpResponse&) { ++calls; });
        // The client is destroyed only after the server has seen the request, and before the
        // server's 200 ms delay has passed.
        ASSERT_TRUE(QTest::qWaitFor([&server] { return !server.requests.isEmpty(); }, 5000));
    }
    // This waits past the delay, so an answer that would arrive after the client is gone has time
    // to arrive.
    QTest::qWait(400);
    // The request reached the server exactly once, yet no callback ran.
    EXPECT_EQ(server.requests, QStringList({"/v"}));
    EXPECT_EQ(calls, 0);
}

}  // namespace
