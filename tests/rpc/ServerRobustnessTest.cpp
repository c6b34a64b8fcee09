// Nothing a client sends can take the server down: a wrong password, garbage, oversized or
// truncated frames, a client that vanishes in the middle of a call; many clients at once.
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Link.h"
#include "platform/rpc/Wire.h"
#include "tests/fixture/TestServer.h"
#include "tests/rpc/RawClient.h"
#include "platform/dataset/PacketCodec.h"
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <random>
#include <thread>

using namespace qm;
using namespace qm::rpc;
using qm::testing::ServerTest;

namespace {

class ServerRobustnessTest : public ServerTest {
protected:
    Socket raw() { return Socket::connectTo(QStringLiteral("127.0.0.1"), server().port(), 5000); }

    // The handshake by hand, leaving an authenticated socket.
    Socket authenticated() { return qm::testing::rawSignedIn(server()); }

    // True when the server has closed this socket (reading gives end of stream).
    static bool closedByServer(Socket& s)
    {
        char c;
        try {
            s.recvAll(&c, 1, 5000);
        } catch (const LinkClosed&) {
            return true;
        } catch (const RpcError&) {
            return true;
        }
        return false;
    }

    void expectHealthy()
    {
        EXPECT_EQ(pub()._Server->EchoString(QStringLiteral("alive")), QStringLiteral("alive"));
        rpc::Connection fresh;
        fresh.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        fresh.setParam(QStringLiteral("Port"), QString::number(server().port()));
        fresh.setParam(QStringLiteral("DSAuthenticationUser"), QStringLiteral("fresh"));
        fresh.setParam(QStringLiteral("DSAuthenticationPassword"), server().password());
        EXPECT_NO_THROW(fresh.open());
        EXPECT_TRUE(server().running());
    }
};

void sendBytes(Socket& s, const QByteArray& b) { s.sendAll(b.constData(), std::size_t(b.size()), 5000); }

QByteArray lengthPrefix(std::uint32_t n)
{
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(n, b.data());
    return b;
}

}   // namespace

TEST_F(ServerRobustnessTest, GarbageBeforeTheHandshakeClosesOnlyThatConnection)
{
    const QList<QByteArray> garbage = {
        QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n"), lengthPrefix(0),
        lengthPrefix(3) + QByteArray("\x02\x00\x01", 3),   // an Auth too short to hold its fields
        lengthPrefix(40) + QByteArray(40, '\x10'),         // a Prepare before authenticating
    };
    for (const QByteArray& g : garbage) {
        Socket s = raw();
        FrameType type;
        s.recvFrame(&type, 4096, 5000);
        sendBytes(s, g);
        EXPECT_TRUE(closedByServer(s)) << g.toHex().toStdString();
    }
    expectHealthy();
}

TEST_F(ServerRobustnessTest, MalformedOrOversizedFramesAfterSignInCloseThatConnection)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool toldTooLarge;   // an Error frame says why before the server closes
    };
    const std::vector<Case> cases = {
        {"over the request cap", lengthPrefix(16u * 1024u * 1024u + 1u), true},
        {"largest length", lengthPrefix(0xFFFFFFFFu), true},
        {"unknown frame type", lengthPrefix(1) + QByteArray("\x55", 1), false},
        {"prepare with a bad string length", lengthPrefix(5) + QByteArray("\x10\xFF\xFF\xFF\xFF", 5), false},
        {"execute with an unknown value tag", lengthPrefix(9) + QByteArray("\x20\x00\x00\x00\x00\x00\x01\x63\x00", 9),
         false},
        {"execute with trailing bytes", lengthPrefix(8) + QByteArray("\x20\x00\x00\x00\x00\x00\x00\x00", 8), false},
    };
    for (const Case& c : cases) {
        Socket s = authenticated();
        sendBytes(s, c.bytes);
        if (c.toldTooLarge) {
            FrameType type;
            Reader why(s.recvFrame(&type, 4096, 5000));
            EXPECT_EQ(type, FrameType::Error) << c.what;
            EXPECT_TRUE(why.string().startsWith(QStringLiteral("请求过大"))) << c.what;
        }
        EXPECT_TRUE(closedByServer(s)) << c.what;
    }
    expectHealthy();
}

TEST_F(ServerRobustnessTest, WrongPasswordGetsARefusalAndNothingElse)
{
    Socket s = raw();
    FrameType type;
    Reader hello(s.recvFrame(&type, 4096, 5000));
    hello.raw(5);
    hello.u16();
    const QByteArray serverNonce = hello.raw(kNonceSize);
    const QByteArray clientNonce = randomNonce();
    Writer w;
    w.u16(kProtocolVersion);
    w.bytes("guesser");
    w.raw(clientNonce);
    w.raw(clientProof("qmtavo", serverNonce, clientNonce, "guesser"));
    s.sendFrame(FrameType::Auth, w.take(), 5000);
    const QByteArray reply = s.recvFrame(&type, 4096, 5000);
    EXPECT_EQ(type, FrameType::Refused);
    EXPECT_TRUE(Reader(reply).string().contains(QStringLiteral("连接密码不对")));
    EXPECT_TRUE(closedByServer(s));
    expectHealthy();
}

TEST_F(ServerRobustnessTest, ClientVanishingMidFrameOrMidCallLeavesTheServerHealthy)
{
    {
        Socket s = authenticated();
        sendBytes(s, lengthPrefix(1000) + QByteArray(10, '\x20'));
    }
    {
        // A call whose reply is never read: the server writes into a closed connection.
        Socket s = authenticated();
        Writer prep;
        prep.string(QStringLiteral("TServerMethods1.GetSearchData"));
        s.sendFrame(FrameType::Prepare, prep.take(), 5000);
        FrameType type;
        const std::uint32_t handle = Reader(s.recvFrame(&type, 1 << 20, 5000)).u32();
        Writer exec;
        exec.u32(handle);
        exec.u16(4);
        exec.value(Variant(Value(server().account())));
        exec.value(Variant(Value(QString())));
        exec.value(Variant(Value(QStringLiteral("select * from Users"))));
        exec.value(Variant());
        s.sendFrame(FrameType::Execute, exec.take(), 5000);
    }
    QThread::msleep(200);
    expectHealthy();
}

// Frames of every request type with random bodies; whatever the server makes of them (a
// refusal, an error reply or closing the connection), it goes on serving.
// Random requests, from plain noise to well-formed calls with random contents (random SQL
// texts in the real account set included); whatever the server makes of each (an answer or
// closing that connection), it goes on serving.
TEST_F(ServerRobustnessTest, RandomRequestsNeverTakeTheServerDown)
{
    std::mt19937 random(20240229);
    auto noise = [&](int max) {
        QByteArray b(int(random() % std::uint32_t(max)), Qt::Uninitialized);
        for (char& c : b) c = char(random() % 256);
        return b;
    };
    const std::uint8_t types[] = {0x10, 0x20, 0x11, 0x02, 0x7F, 0x00, 0x21};
    int answered = 0;
    for (int round = 0; round < 100; ++round) {
        Socket s = authenticated();
        Writer prep;
        prep.string(QStringLiteral("TServerMethods1.GetSearchData"));
        s.sendFrame(FrameType::Prepare, prep.take(), 5000);
        FrameType type;
        const std::uint32_t handle = Reader(s.recvFrame(&type, 1 << 20, 5000)).u32();
        try {
            for (int i = 0; i < 20; ++i) {
                Writer w;
                FrameType t = FrameType::Execute;
                switch (random() % 4) {
                case 0:   // noise of any type
                    t = FrameType(types[random() % std::size(types)]);
                    w.raw(noise(48));
                    break;
                case 1:   // a Prepare of a random name
                    t = FrameType::Prepare;
                    w.bytes(noise(40));
                    break;
                case 2: {   // a call with a random number of random texts
                    const int n = int(random() % 6);
                    w.u32(handle);
                    w.u16(std::uint16_t(n));
                    for (int k = 0; k < n; ++k) w.value(Variant(Value(QString::fromUtf8(noise(30)))));
                    break;
                }
                default:   // a well-typed call: random or real account set, random SQL
                    w.u32(handle);
                    w.u16(4);
                    w.value(Variant(Value(random() % 2 ? server().account() : QString::fromUtf8(noise(12)))));
                    w.value(Variant(Value(QString::fromUtf8(noise(20)))));
                    w.value(Variant(Value(QStringLiteral("select ") + QString::fromUtf8(noise(40)))));
                    w.value(random() % 2 ? Variant() : Variant::packet(noise(30)));
                    break;
                }
                s.sendFrame(t, w.take(), 5000);
                s.recvFrame(&type, 1 << 20, 5000);
                ++answered;
            }
        } catch (const std::exception&) {
            // The server closed this connection; the next round opens another.
        }
    }
    expectHealthy();
    EXPECT_GT(answered, 200);
}

TEST_F(ServerRobustnessTest, ManyClientsAtOnceAreAllServed)
{
    constexpr int kClients = 8;
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kClients; ++t) {
        threads.emplace_back([&, t] {
            rpc::Connection c;
            c.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
            c.setParam(QStringLiteral("Port"), QString::number(server().port()));
            c.setParam(QStringLiteral("DSAuthenticationUser"), QStringLiteral("client-%1").arg(t));
            c.setParam(QStringLiteral("DSAuthenticationPassword"), server().password());
            try {
                c.open();
                TServerMethods1Client proxy(&c);
                for (int i = 0; i < 50; ++i) {
                    QString reply;
                    OleVariant v;
                    const int n = t * 1000 + i;
                    if (proxy.EchoString(QString::number(n)) != QString::number(n)) return;
                    if (proxy.GetSearchData(server().account(), reply, QStringLiteral("select %1 as n").arg(n), v) != 0)
                        return;
                    if (PacketCodec::decode(v.packetBytes()).rows[0][0].toInt() != n) return;
                }
                ++good;
            } catch (const std::exception&) {}
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(good.load(), kClients);
}
