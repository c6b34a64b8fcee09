#pragma once
// What the receipt tests share: a network receipt printer on loopback that keeps each job.
#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::pos::testing {

// A network receipt printer on loopback: every connection is one job, read to its end.
class JobListener {
public:
    JobListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 8);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~JobListener()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    QString target() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // The jobs received so far, after waiting up to waitMs for `count` of them.
    std::vector<QByteArray> jobs(std::size_t count = 1, int waitMs = 5000)
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return m_jobs.size() >= count; });
        return m_jobs;
    }

private:
    void run()
    {
        while (!m_stop) {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0) return;
            QByteArray job;
            char buf[65536];
            for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;) job.append(buf, qsizetype(n));
            ::close(c);
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(job);
            m_cv.notify_all();
        }
    }
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<QByteArray> m_jobs;
};

}   // namespace qm::pos::testing
