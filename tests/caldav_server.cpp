#include "tests/caldav_server.h"

#include <QHostAddress>
#include <QTcpServer>

#include "tests/radicale_server.h"
#include "tests/xandikos_server.h"

namespace test_support {

int free_loopback_port() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

std::unique_ptr<t_caldav_server> make_caldav_server(const std::string& name) {
    if (name == "xandikos") return std::make_unique<t_xandikos_server>();
    return std::make_unique<t_radicale_server>();
}

}  // namespace test_support
