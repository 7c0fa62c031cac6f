// A stock trader: logs in (again after every reconnection), reconciles by querying the orders and
// fills the server holds, buys one lot of a Hong Kong stock at market, prints the order-status,
// fill, capital and position pushes, queries capital and positions, and logs out.
//
// usage: stock_trader ADDRESS [USER PASSWORD]
//   ADDRESS   the stock server, e.g. tcp://127.0.0.1:17600 (quintara-sim prints it at start)
//   USER      default "demo", PASSWORD default "demo123" (the simulator's demo user)
// Exits 0 when every step was seen within 30 seconds, 1 otherwise.
//
// The meaning of the ItemNN members is fixed by the server; the positions used here are those of
// quintara-sim (tools/sim/README.md, "Field map").
#include <QuintaraApi.h>
#include <QuintaraErrors.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

using namespace Quintara;

namespace {

// The library's code for a list answer without records.
constexpr int kEmptyList = Errors::Library::EmptyList;

template <size_t N>
void Copy(char (&to)[N], const std::string& from) {
    std::snprintf(to, N, "%s", from.c_str());
}

class StockTrader : public IStockEvent {
public:
    StockTrader(CStockApi* api, std::string user, std::string password)
        : m_api(api), m_user(std::move(user)), m_password(std::move(password)) {}

    // Waits until the session is over (logged out, or a step failed) or the time is up.
    bool Wait(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, limit, [this] { return m_finished; });
        return m_finished && m_ok;
    }

    // Called on the library's receive thread after every (re)connection: log in again.
    void OnConnect() override {
        std::printf("[stock] connected\n");
        CStockReqUserLoginField f;
        std::memset(&f, 0, sizeof f);
        Copy(f.UserId, m_user);
        Copy(f.UserPwd, m_password);
        Copy(f.ComputerName, "example-desk");
        Copy(f.SoftwareName, "stock_trader");
        Copy(f.SoftwareVersion, "1.0");
        Copy(f.AuthorCode, "EXAMPLE");
        if (m_api->ReqUserLogin(&f, NextId()) == 0) Fail("login refused: " + std::string(f.ErrorMsg));
    }
    void OnDisconnect(int code) override { std::printf("[stock] disconnected (%d)\n", code); }

    // The login result comes first, then one record per account: trade once the account is known.
    void OnRspUserLogin(CStockRspInfoField* info, int, bool) override {
        if (info->ErrorID != 0) Fail("login failed: " + Describe(info));
    }
    void OnRspUserLoginInfo(CStockUserLoginInfoField* data, CStockRspInfoField*, int, bool isLast) override {
        m_account = data->AccountNo;
        if (!isLast) return;
        std::printf("[stock] logged in as %s, account %s\n", m_user.c_str(), m_account.c_str());
        // After every login (also after a reconnection) ask the server for the orders and fills it
        // holds: pushes missed while the connection was down are not sent again.
        m_orders = 0;
        m_fills = 0;
        CStockQryOrderField q;
        std::memset(&q, 0, sizeof q);  // Item00 empty: every order
        if (m_api->ReqQryOrder(&q, NextId()) == 0) Fail("order query refused: " + std::string(q.ErrorMsg));
    }

    // Reconciliation: one record per order, then one per fill. An empty list arrives as one call
    // with ErrorID 90003 ("Normal body is empty").
    void OnRspQryOrder(CStockOrderListField*, CStockRspInfoField* info, int, bool isLast) override {
        if (info->ErrorID == 0)
            ++m_orders;
        else if (info->ErrorID != kEmptyList)
            return Fail("order query failed: " + Describe(info));
        if (!isLast) return;
        std::printf("[stock] reconcile: %d orders on the server\n", m_orders);
        CStockQryTradeField q;
        std::memset(&q, 0, sizeof q);  // Item04 empty: every fill
        if (m_api->ReqQryTrade(&q, NextId()) == 0) Fail("fill query refused: " + std::string(q.ErrorMsg));
    }
    void OnRspQryTrade(CStockTradeField*, CStockRspInfoField* info, int, bool isLast) override {
        if (info->ErrorID == 0)
            ++m_fills;
        else if (info->ErrorID != kEmptyList)
            return Fail("fill query failed: " + Describe(info));
        if (!isLast) return;
        std::printf("[stock] reconcile: %d fills on the server\n", m_fills);
        // The order is placed once; after a reconnection the session only reconciles.
        if (!m_ordered) {
            m_ordered = true;
            PlaceOrder();
        }
    }

    void OnRspOrderInsert(CStockOrderField* data, CStockRspInfoField* info, int, bool) override {
        if (info->ErrorID != 0) return Fail("order rejected: " + Describe(info));
        std::printf("[stock] order placed: %s %s %s %s, local no %s, system no %s\n", Side(data->Item09), data->Item11,
                    data->Item04, data->Item08, data->LocalNo, data->SystemNo);
    }
    void OnPushOrderStatus(CStockOrderStatusField* data, CStockRspInfoField*, int, bool) override {
        std::printf("[stock] order status: %s %s, filled %d of %d, remaining %d\n", data->Item00, data->Item16,
                    data->Item06, data->Item04, data->Item14);
    }
    void OnPushFilled(CStockTradeField* data, CStockRspInfoField*, int, bool) override {
        std::printf("[stock] filled: %s %s %s %s @ %s %s, fill no %s\n", Side(data->Item06), data->Item08, data->Item04,
                    data->Item05, data->Item07, data->Item10, data->Item00);
        m_filled = true;
    }
    void OnPushCapital(CStockCapitalField* data, CStockRspInfoField*, int, bool) override {
        std::printf("[stock] capital %s: cash %.2f, available %.2f, market value %.2f, net assets %.2f\n", data->Item01,
                    data->Item02, data->Item03, data->Item05, data->Item06);
    }
    void OnPushPosition(CStockPositionField* data, CStockRspInfoField*, int, bool) override {
        std::printf("[stock] position %s %s: held %d, available %d, average cost %.3f\n", data->Item01, data->Item02,
                    data->Item05, data->Item06, data->Item04);
        // The position push follows the fill: now ask the account for its totals.
        if (m_filled && !m_queried) {
            m_queried = true;
            CStockQryCapitalField q;
            std::memset(&q, 0, sizeof q);
            if (m_api->ReqQryCapital(&q, NextId()) == 0) Fail("capital query refused: " + std::string(q.ErrorMsg));
        }
    }

    void OnRspQryCapital(CStockAccountField* data, CStockRspInfoField* info, int, bool isLast) override {
        if (info->ErrorID != 0) return Fail("capital query failed: " + Describe(info));
        std::printf("[stock] capital query %s: cash %s, available %s, net assets %s\n", data->Item01, data->Item02,
                    data->Item03, data->Item06);
        if (!isLast) return;
        CStockQryPositionField q;
        std::memset(&q, 0, sizeof q);
        if (m_api->ReqQryPosition(&q, NextId()) == 0) Fail("position query refused: " + std::string(q.ErrorMsg));
    }
    void OnRspQryPosition(CStockPositionField* data, CStockRspInfoField* info, int, bool isLast) override {
        if (info->ErrorID != 0) return Fail("position query failed: " + Describe(info));
        std::printf("[stock] position query %s %s %s: held %d, market value %.2f\n", data->Item01, data->Item02,
                    data->Item12, data->Item05, data->Item09);
        if (!isLast) return;
        CStockReqUserLogoutField q;
        std::memset(&q, 0, sizeof q);
        if (m_api->ReqUserLogout(&q, NextId()) == 0) Fail("logout refused: " + std::string(q.ErrorMsg));
    }
    void OnRspUserLogout(CStockRspInfoField* info, int, bool) override {
        std::printf("[stock] logged out (%d)\n", info->ErrorID);
        Finish(true);
    }

private:
    void PlaceOrder() {
        CStockReqOrderInsertField f;
        std::memset(&f, 0, sizeof f);
        Copy(f.UserId, m_user);
        Copy(f.AccountNo, m_account);
        Copy(f.LocalNo, "L" + std::to_string(NextId()));
        Copy(f.ExchangeNo, "HKEX");
        Copy(f.Item06, "00700");  // contract
        Copy(f.Item07, "B");      // side
        Copy(f.Item08, "0");      // price (a market order takes none)
        Copy(f.Item09, "100");    // quantity: one lot
        Copy(f.Item11, "M");      // order type: market
        if (m_api->ReqOrderInsert(&f, NextId()) == 0) Fail("order refused: " + std::string(f.ErrorMsg));
    }

    static const char* Side(const char* code) { return std::strcmp(code, "S") == 0 ? "sell" : "buy"; }
    static std::string Describe(const CStockRspInfoField* info) {
        return std::to_string(info->ErrorID) + " " + info->ErrorMsg;
    }
    int NextId() { return ++m_requestId; }

    void Fail(const std::string& why) {
        std::printf("[stock] error: %s\n", why.c_str());
        Finish(false);
    }
    void Finish(bool ok) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ok = ok;
        m_finished = true;
        m_cv.notify_all();
    }

    CStockApi* m_api;
    std::string m_user;
    std::string m_password;
    // Touched on the receive thread only.
    std::string m_account;
    int m_requestId = 0;
    bool m_filled = false;
    bool m_queried = false;
    bool m_ordered = false;
    int m_orders = 0;
    int m_fills = 0;
    // Shared with main().
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_finished = false;
    bool m_ok = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ADDRESS [USER PASSWORD]\n", argv[0]);
        return 2;
    }
    CStockApi* api = CStockApi::CreateStockApi(true, "stock_trader.log", "");
    if (api == nullptr) return 1;
    StockTrader trader(api, argc > 3 ? argv[2] : "demo", argc > 3 ? argv[3] : "demo123");
    api->RegisterSpi(&trader);
    api->RegisterNameServer(argv[1]);
    api->Init();
    const bool ok = trader.Wait(std::chrono::seconds(30));
    api->Release();
    std::printf("[stock] %s\n", ok ? "done" : "FAILED");
    return ok ? 0 : 1;
}
