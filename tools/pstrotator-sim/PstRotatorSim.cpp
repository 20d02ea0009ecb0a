// A stand-in for PstRotator, the rotator-control program the station talks
// to: it names its process "PstRotator.exe" (what the station's presence
// check looks for), receives commands and queries on 127.0.0.1, turns towards
// its targets at a set speed, and answers on the station's answer port in
// PstRotator's form ("AZ:123.4" or "EL:45.0" and a carriage return).
//
// Every datagram it receives is written to standard output as one line
// "RX <payload>" (bytes outside printable ASCII as \xNN), so a test or a
// person sees exactly what the station sent. Lines typed on standard input
// change its behaviour while it runs (see usage()).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: pstrotator-sim [options]\n"
                 "  --command-port N   receive commands here (12000)\n"
                 "  --answer-port N    send answers to 127.0.0.1:N (12001)\n"
                 "  --az DEG --el DEG  start position (180, 45)\n"
                 "  --speed DEG_PER_S  turning speed of both axes (6); 0 moves at once\n"
                 "  --report MODE      query (answer queries only), datagram (both positions after\n"
                 "                     every datagram too), periodic (also every --period-ms),\n"
                 "                     moving (also every --period-ms the axis that turns, and once\n"
                 "                     more when it arrives; nothing while both stand) or\n"
                 "                     moving-both (the same, both axes while either turns)\n"
                 "  --period-ms N      period of the periodic report (1000)\n"
                 "  --late-ms N        each periodic report goes out up to N ms late, at random\n"
                 "                     (the position as it is then): a program held back by a\n"
                 "                     busy computer; the period's beat is kept (0)\n"
                 "  --behaviour B      normal, silent (never answers), stall (never moves),\n"
                 "                     malformed (answers that break the answer form),\n"
                 "                     oversized (answers of 60000 bytes)\n"
                 "  --name NAME        process name (PstRotator.exe)\n"
                 "  --exit-on-eof      end when standard input closes (for tests)\n"
                 "  --trace FILE       write \"seconds azimuth elevation\" at every step of the motion\n"
                 "                     (seconds of the monotonic clock, as std::chrono::steady_clock)\n"
                 "standard input, one command a line:\n"
                 "  behaviour B | report MODE | speed S | position AZ EL | status | quit\n"
                 "standard output: READY <command port>, RX <datagram>, TX <answer>,\n"
                 "  POS <az> <el> (after status)\n");
}

double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string escaped(const char* data, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// The number between <TAG> and </TAG>, when the datagram is exactly
// "<PST><TAG>value</TAG></PST>".
bool taggedValue(const std::string& msg, const std::string& tag, std::string& value) {
    const std::string open = "<PST><" + tag + ">";
    const std::string close = "</" + tag + "></PST>";
    if (msg.size() < open.size() + close.size() || msg.compare(0, open.size(), open) != 0 ||
        msg.compare(msg.size() - close.size(), close.size(), close) != 0)
        return false;
    value = msg.substr(open.size(), msg.size() - open.size() - close.size());
    return true;
}

bool toNumber(const std::string& text, double& v) {
    if (text.empty()) return false;
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

struct Axis {
    double position = 0;
    double target = 0;
    void step(double maxDelta) {
        const double d = target - position;
        position = std::fabs(d) <= maxDelta ? target : position + (d > 0 ? maxDelta : -maxDelta);
    }
};

class Simulator {
public:
    int commandPort = 12000;
    int answerPort = 12001;
    double speed = 6;
    std::string report = "query";
    int periodMs = 1000;
    int lateMs = 0;
    std::string behaviour = "normal";
    bool exitOnEof = false;
    std::FILE* trace = nullptr; // the true position over time, for field runs
    Axis az{180, 180}, el{45, 45};

    int run() {
        sock_ = socket(AF_INET, SOCK_DGRAM, 0);
        if (sock_ < 0) return fail("socket");
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(commandPort));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(sock_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return fail("bind");
        std::printf("READY %d\n", commandPort);
        std::fflush(stdout);
        double last = nowSeconds();
        // The next periodic report is due then; the loop wakes for it, so
        // reports keep their period as a program with its own timer does.
        double nextReport = last;
        bool inputOpen = true;
        std::string pendingInput;
        for (;;) {
            pollfd fds[2] = {{sock_, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
            int timeoutMs = 20;
            if (report != "query" && report != "datagram")
                timeoutMs = std::clamp(static_cast<int>(std::ceil((nextReport + late_ - nowSeconds()) * 1000)), 0, 20);
            const int n = poll(fds, inputOpen ? 2 : 1, timeoutMs);
            const double t = nowSeconds();
            if (behaviour != "stall") {
                const double maxDelta = speed <= 0 ? 1e9 : speed * (t - last);
                az.step(maxDelta);
                el.step(maxDelta);
            }
            last = t;
            if (trace) std::fprintf(trace, "%.6f %.4f %.4f\n", t, az.position, el.position);
            // Every datagram queued now is taken before the control input, so
            // a "status" line answers after all that was sent before it.
            if (n > 0 && (fds[0].revents & POLLIN))
                while (receive()) {
                }
            if (inputOpen && n > 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
                char buf[512];
                const ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
                if (got <= 0) {
                    if (exitOnEof) return 0; // the test that started it is gone
                    inputOpen = false;       // a person's input closed: keep serving
                } else {
                    pendingInput.append(buf, static_cast<size_t>(got));
                    size_t nl;
                    while ((nl = pendingInput.find('\n')) != std::string::npos) {
                        const std::string line = pendingInput.substr(0, nl);
                        pendingInput.erase(0, nl + 1);
                        if (!control(line)) return 0;
                    }
                }
            }
            if (report == "periodic" && t >= nextReport + late_) {
                nextReport = advance(nextReport, t);
                late_ = lateMs > 0 ? std::uniform_int_distribution<int>(0, lateMs)(random_) / 1000.0 : 0.0;
                answer('A');
                answer('E');
            }
            if (report == "moving" || report == "moving-both") reportWhileMoving(t, nextReport);
        }
    }

private:
    // Reports while an axis turns, the first at once, and once more as it
    // arrives: a rotator program that falls silent while the rotator stands.
    void reportWhileMoving(double t, double& nextReport) {
        const bool both = report == "moving-both";
        const bool azMoving = az.position != az.target, elMoving = el.position != el.target;
        const bool azArrived = azWasMoving_ && !azMoving, elArrived = elWasMoving_ && !elMoving;
        azWasMoving_ = azMoving;
        elWasMoving_ = elMoving;
        bool sendAz = azArrived, sendEl = elArrived;
        if (!azMoving && !elMoving) {
            nextReport = t;
        } else if (t >= nextReport) {
            nextReport = advance(nextReport, t);
            sendAz = sendAz || azMoving || both;
            sendEl = sendEl || elMoving || both;
        }
        if (both && (sendAz || sendEl)) sendAz = sendEl = true;
        if (sendAz) answer('A');
        if (sendEl) answer('E');
    }

    // One period on from `due`, or from now when the loop fell behind.
    double advance(double due, double t) const {
        const double next = due + periodMs / 1000.0;
        return next > t ? next : t + periodMs / 1000.0;
    }

    int fail(const char* what) {
        std::fprintf(stderr, "pstrotator-sim: %s: %s\n", what, std::strerror(errno));
        return 2;
    }

    // false when no datagram was waiting.
    bool receive() {
        char buf[70000];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(sock_, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return false;
        std::printf("RX %s\n", escaped(buf, static_cast<size_t>(n)).c_str());
        std::fflush(stdout);
        const std::string msg(buf, static_cast<size_t>(n));
        std::string value;
        double v = 0;
        if (msg == "<PST>AZ?</PST>") {
            answer('A');
        } else if (msg == "<PST>EL?</PST>") {
            answer('E');
        } else if (msg == "<PST><STOP>1</STOP></PST>") {
            az.target = az.position;
            el.target = el.position;
        } else if (taggedValue(msg, "AZIMUTH", value) && toNumber(value, v)) {
            az.target = v;
        } else if (taggedValue(msg, "ELEVATION", value) && toNumber(value, v)) {
            el.target = v;
        }
        if (report == "datagram") {
            answer('A');
            answer('E');
        }
        return true;
    }

    void answer(char axis) {
        if (behaviour == "silent") return;
        char text[64];
        const double v = axis == 'A' ? az.position : el.position;
        std::string payload;
        if (behaviour == "malformed") {
            // Rotating through the ways an answer can break the form.
            static const char* const bad[] = {"AZ:", "XZ:12.0\r", "A", "AZ:12,5\r", "AZ:abc\r", "EL:1e999\r", ""};
            payload = bad[malformedIndex_++ % (sizeof bad / sizeof bad[0])];
        } else if (behaviour == "oversized") {
            std::snprintf(text, sizeof text, "%cZ:%.1f", axis, v);
            payload = std::string(text) + std::string(60000 - std::strlen(text), '9');
        } else {
            std::snprintf(text, sizeof text, "%c%c:%.1f\r", axis, axis == 'A' ? 'Z' : 'L', v);
            payload = text;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(answerPort));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(sock_, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        std::printf("TX %s\n", escaped(payload.data(), std::min<size_t>(payload.size(), 80)).c_str());
        std::fflush(stdout);
    }

    // false ends the program.
    bool control(const std::string& line) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "quit") return false;
        if (word == "behaviour") in >> behaviour;
        else if (word == "report") in >> report;
        else if (word == "speed") in >> speed;
        else if (word == "position") {
            in >> az.position >> el.position;
            az.target = az.position;
            el.target = el.position;
        }
        if (word == "status" || !word.empty()) {
            std::printf("POS %.3f %.3f\n", az.position, el.position);
            std::fflush(stdout);
        }
        return true;
    }

    int sock_ = -1;
    unsigned malformedIndex_ = 0;
    double late_ = 0;              // how late the next periodic report goes out, s
    std::mt19937 random_{20261214}; // the same lateness every run
    bool azWasMoving_ = false, elWasMoving_ = false;
};

} // namespace

int main(int argc, char** argv) {
    // Ends with the process that started it, should that one die first.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    Simulator sim;
    std::string name = "PstRotator.exe";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (a == "--command-port" && hasValue) sim.commandPort = std::atoi(argv[++i]);
        else if (a == "--answer-port" && hasValue) sim.answerPort = std::atoi(argv[++i]);
        else if (a == "--az" && hasValue) sim.az.position = sim.az.target = std::atof(argv[++i]);
        else if (a == "--el" && hasValue) sim.el.position = sim.el.target = std::atof(argv[++i]);
        else if (a == "--speed" && hasValue) sim.speed = std::atof(argv[++i]);
        else if (a == "--report" && hasValue) sim.report = argv[++i];
        else if (a == "--period-ms" && hasValue) sim.periodMs = std::max(10, std::atoi(argv[++i]));
        else if (a == "--late-ms" && hasValue) sim.lateMs = std::max(0, std::atoi(argv[++i]));
        else if (a == "--behaviour" && hasValue) sim.behaviour = argv[++i];
        else if (a == "--name" && hasValue) name = argv[++i];
        else if (a == "--exit-on-eof") sim.exitOnEof = true;
        else if (a == "--trace" && hasValue) {
            sim.trace = std::fopen(argv[++i], "w");
            if (!sim.trace) {
                std::perror(argv[i]);
                return 2;
            }
            std::setvbuf(sim.trace, nullptr, _IOLBF, 0); // read while it runs
        }
        else {
            usage();
            return 1;
        }
    }
    // The process name the presence check reads (/proc/<pid>/comm, at most
    // 15 characters).
    prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
    return sim.run();
}
