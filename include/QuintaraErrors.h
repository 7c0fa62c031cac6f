/// @file QuintaraErrors.h
/// Named error codes and their English descriptions (header only, no library symbol).
///
/// The library reports errors as numbers with a Chinese text:
/// - `ErrorID` / `ErrorMsg` of the response info of every answer and push. A non-zero `ErrorID`
///   is either a server code, whose text comes from the catalogue of the API kind (stock, futures
///   and market catalogues differ: 10005 is a wrong security question on a stock object and an
///   unauthorised login on a futures object), or a library code 90001 to 90006.
/// - `OnDisconnect(errorCode)`: a library code 4003 to 4008, or 0 when the connection was given up
///   because heartbeats went unanswered.
///
/// This header names every one of those codes and gives an English description, so an application
/// can branch on a code by name and show English to its users. The Chinese texts that reach
/// `ErrorMsg` are unchanged; each constant's comment quotes the text it comes with.
///
/// @code
/// void OnRspOrderInsert(CStockOrderField* order, CStockRspInfoField* info, int, bool) override {
///     if (info->ErrorID == Quintara::Errors::Stock::InsufficientFunds) { /* ... */ }
///     if (info->ErrorID != 0)
///         std::printf("order %s refused: %s\n", order->LocalNo,
///                     Quintara::Errors::EnglishText(info->ErrorID, Quintara::Errors::StockKind));
/// }
/// @endcode
///
/// Everything here has internal linkage (constants and `static` functions): including the header
/// adds no symbol to a program and needs no library. It compiles as C++11.
#ifndef QUINTARA_ERRORS_H
#define QUINTARA_ERRORS_H

namespace Quintara {
/// Error codes of the library and of the server catalogues, with English descriptions.
namespace Errors {

/// The API kind whose catalogue a server code belongs to.
enum ApiKind {
    StockKind = 0,   ///< `CStockApi` / `IStockEvent`
    FutureKind = 1,  ///< `CFutureApi` / `IFutureEvent`
    MarketKind = 2   ///< `CMarketApi` / `IMarketEvent`
};

/// One known code.
struct ErrorEntry {
    int Code;             ///< the value of `ErrorID` (or of the `OnDisconnect` argument)
    const char* Name;     ///< the constant's name, e.g. "InsufficientFunds"
    const char* English;  ///< an English description for users
};

/// Codes the library makes itself, the same for every API kind.
namespace Library {
/// `OnDisconnect`: the connection was given up because the third heartbeat in a row went
/// unanswered (market objects with the heartbeat check on). Not in the lookup tables, since 0 is
/// also the success code of every answer.
const int HeartbeatsUnanswered = 0;
/// 4003 `OnDisconnect`: receiving failed (a read error or a reset connection).
const int ReceiveFailed = 4003;
/// 4004 `OnDisconnect`: the server closed the connection.
const int PeerClosed = 4004;
/// 4005 `OnDisconnect`: sending failed (a socket error, or a frame not sent within 5 seconds).
const int SendFailed = 4005;
/// 4006 `OnDisconnect`: the connection closed while sending.
const int SendClosed = 4006;
/// 4007 `OnDisconnect`: waiting for input failed.
const int WaitFailed = 4007;
/// 4008 `OnDisconnect`: no login answer arrived within 60 seconds of connecting.
const int NoLoginAnswer = 4008;
/// 90001 A message head could not be read; `ErrorMsg` is "未定义的错误码".
const int BadHead = 90001;
/// 90002 A compressed body could not be decompressed; `ErrorMsg` is "Decompress fails".
const int DecompressFailed = 90002;
/// 90003 A list answer came with an empty body (nothing to list); `ErrorMsg` is "Normal body is empty".
const int EmptyList = 90003;
/// 90004 A compressed body was empty; `ErrorMsg` is "Compress body is empty".
const int EmptyCompressedBody = 90004;
/// 90005 The key exchange failed (`OnRspUserLogin`); `ErrorMsg` says why.
const int KeyExchangeFailed = 90005;
/// 90006 A cancel answer carried no record (`OnRspOrderCancel`); `ErrorMsg` is "数组为空".
const int EmptyCancelAnswer = 90006;
}  // namespace Library

/// Server codes of the stock catalogue (`ErrorID` in the answers and pushes of `IStockEvent`).
namespace Stock {
/// 00000 Success. "处理成功"
const int Success = 0;
/// 00001 The server has disconnected; contact customer service or log in again later. "服务器已断开，请联系客服或者稍后重新登录系统"
const int ServerDisconnected = 1;
/// 00002 The command failed; contact customer service or log in again later. "指令失败，请联系客服或者稍后重新登录系统"
const int CommandFailed = 2;
/// 10001 Incorrect user name. "用户名不正确"
const int WrongUserName = 10001;
/// 10002 Wrong login password. "登录密码错误"
const int WrongPassword = 10002;
/// 10003 Too many wrong passwords: the user is frozen; contact customer service to unfreeze it.
/// "密码错误次数超限，用户已冻结，请联系客服解冻"
const int FrozenAfterWrongPasswords = 10003;
/// 10004 The user is frozen; contact customer service to unfreeze it. "用户已被冻结，请联系客服解冻"
const int UserFrozen = 10004;
/// 10005 Wrong security question. "密保问题错误"
const int WrongSecurityQuestion = 10005;
/// 10006 Wrong security answer. "密保答案错误"
const int WrongSecurityAnswer = 10006;
/// 10007 Wrong mobile verification code. "手机验证码错误"
const int WrongVerifyCode = 10007;
/// 10008 Too many failed verifications: the user is frozen; contact customer service to unfreeze it.
/// "验证错误次数超限，用户已冻结，请联系客服解冻"
const int FrozenAfterFailedVerifications = 10008;
/// 10009 Setting the security questions and answers failed; contact customer service. "密保问题答案设置错误，请联系客服"
const int SecurityQaSetupFailed = 10009;
/// 10010 Sending the mobile verification code failed. "手机验证码发送失败"
const int VerifyCodeSendFailed = 10010;
/// 10011 Unauthorised login. "非法登录"
const int IllegalLogin = 10011;
/// 10012 No login permission. "无登录权限"
const int NoLoginPermission = 10012;
/// 10013 API authentication error. "API认证错误"
const int ApiAuthenticationError = 10013;
/// 20000 Placing the order failed. "下单失败"
const int OrderFailed = 20000;
/// 20001 Insufficient funds. "资金不足"
const int InsufficientFunds = 20001;
/// 20002 The trading server is not connected. "交易服务器未连接"
const int TradingServerNotConnected = 20002;
/// 20003 You are barred from trading; contact customer service to lift the bar. "您已被禁止交易，请联系客服解禁"
const int TradingBarred = 20003;
/// 20004 The order was rejected. "下单被拒绝"
const int OrderRejected = 20004;
/// 20005 Generating the system number failed. "系统号生成失败"
const int SystemNoFailed = 20005;
/// 20006 Your funds account does not hold the currency this contract trades in. "您的资金账户中没有该合约交易所需的币种"
const int CurrencyMissing = 20006;
/// 20007 The contract has expired and cannot be traded. "该合约已经到期，不能交易"
const int ContractExpired = 20007;
/// 20008 The market is not open yet; trading is not possible. "该交易市场未开市，不能交易"
const int MarketNotOpen = 20008;
/// 20009 The market has closed; trading is not possible. "该交易市场已闭市，不能交易"
const int MarketClosed = 20009;
/// 20010 The order price is outside the permitted range. "下单价格超出限定范围"
const int PriceOutOfRange = 20010;
/// 20011 The order quantity is too large. "下单数量过大"
const int QuantityTooLarge = 20011;
/// 20012 You are barred from trading this contract; contact customer service. "您被禁止交易该合约，请联系客服"
const int ContractBarred = 20012;
/// 20013 The risk ratio of your funds account is too high; trading is barred. "您的资金账户风险率过高，已被禁止交易"
const int RiskRatioTooHigh = 20013;
/// 20014 Cancelling the order failed. "撤单失败"
const int CancelFailed = 20014;
/// 20015 The trading data of your account is abnormal; trading is suspended. "您的账户交易数据出现异常，暂停交易"
const int AccountDataAbnormal = 20015;
/// 20016 Modifying the order failed. "改单失败"
const int ModifyFailed = 20016;
/// 20017 Setting the stop-loss / take-profit failed. "止损止盈设置失败"
const int StopSetFailed = 20017;
/// 20018 Deleting the stop-loss / take-profit setting failed. "止损止盈设置删除失败"
const int StopDeleteFailed = 20018;
/// 20019 The order quantity exceeds the client's position limit. "下单数量超过客户持仓限量"
const int ClientPositionLimit = 20019;
/// 20020 The order quantity exceeds the client's available buy quantity. "下单数量超过客户可下单买量"
const int ClientBuyLimit = 20020;
/// 20021 The order quantity exceeds the client's available sell quantity. "下单数量超过客户可下单卖量"
const int ClientSellLimit = 20021;
/// 20022 The order quantity exceeds the firm's position limit. "下单数量超过公司持仓限量"
const int FirmPositionLimit = 20022;
/// 20023 The order quantity exceeds the firm's available buy quantity. "下单数量超过公司可下单买量"
const int FirmBuyLimit = 20023;
/// 20024 The order quantity exceeds the firm's available sell quantity. "下单数量超过公司可下单卖量"
const int FirmSellLimit = 20024;
/// 20025 The dealer's order quantity exceeds the maximum order quantity. "Dealer下单数量超过最大可下单数量"
const int DealerQuantityLimit = 20025;
/// 20026 The contract is close to delivery: positions may only be closed, not opened. "合约临近交割，只可平仓，不能开仓"
const int NearDeliveryCloseOnly = 20026;
/// 20027 The contract is past its last trading day; electronic trading is barred. "该合约已过最后交易日时间，禁止电子盘交易"
const int PastLastTradingDay = 20027;
/// 20028 The commodity is not open; trading is barred. "商品未开放，禁止交易"
const int CommodityNotOpen = 20028;
/// 20029 The order quantity exceeds this commodity's maximum quantity per order. "单笔下单数量超过该商品单笔最大可下单数"
const int PerOrderQuantityLimit = 20029;
/// 20030 Setting the conditional order failed. "条件单设置失败"
const int ConditionalSetFailed = 20030;
/// 20031 Deleting the conditional order failed. "条件单删除失败"
const int ConditionalDeleteFailed = 20031;
/// 20032 Insufficient position: closing failed. "持仓不足，平仓失败"
const int InsufficientPosition = 20032;
/// 20033 You may not trade this commodity; contact customer service to enable it. "您不能交易该商品,请联系客服开通"
const int CommodityNotEnabled = 20033;
/// 20034 Requesting CME market data failed. "请求CME行情错误号：请求CME行情失败"
const int CmeMarketDataFailed = 20034;
/// 20035 Unsupported order type. "不支持的下单类型"
const int UnsupportedOrderType = 20035;
/// 20036 A trading command was sent by an unauthorised operator. "非法操作人员发送交易指令"
const int IllegalOperator = 20036;
/// 20037 Rejected: the Hong Kong / US stock order would trade against your own order. "港股美股自成交警告拒绝"
const int SelfTradeRejected = 20037;
/// 20038 Insufficient closable quantity: orders on both sides are not allowed. "可平数量不足，不能双向挂单"
const int NoTwoSidedOrders = 20038;
/// 20039 Insufficient closable quantity: opening an opposite position is not allowed. "可平数量不足，不能反向开仓"
const int NoReverseOpening = 20039;
/// 20040 The order exceeds the position amount limit. "下单超出持仓上限金额"
const int PositionAmountLimit = 20040;
/// 20041 The order exceeds the cross-market trading amount limit. "下单超出跨市场交易上限金额"
const int CrossMarketAmountLimit = 20041;
/// 20042 Insufficient quantity available for short selling. "可卖空数不足"
const int InsufficientShortQuantity = 20042;
/// 20043 Not enough margin to open the position. "没有够按金开仓"
const int InsufficientMargin = 20043;
/// 20044 Insufficient buying power. "可用购买力不足"
const int InsufficientBuyingPower = 20044;
/// 20045 The FCM fixed limit is exceeded: positions may only be closed, not increased. "超过FCM固定额度，只可平仓，不能再加仓。"
const int FcmLimitCloseOnly = 20045;
/// 20046 You have subscribed to professional market data and cannot switch to the non-professional version.
/// "您已订阅过专业版行情，无法切换至非专业版"
const int ProfessionalDataLocked = 20046;
/// 20047 The odd-lot order exceeds the minimum order quantity. "碎股下单超过最小下单量"
const int OddLotQuantity = 20047;
/// 30000 The trading server has disconnected. "交易服务器已断开"
const int TradingServerDisconnected = 30000;
/// 30001 The front-end server has disconnected. "前置机已断开"
const int FrontEndDisconnected = 30001;
/// 30002 The trading server has disconnected (the same text as 30000). "交易服务器已断开"
const int TradingServerLost = 30002;
/// 30003 The communication gateway has disconnected. "通信网关已断开"
const int GatewayDisconnected = 30003;
/// 30004 The market-data server has disconnected. "行情服务器已断开"
const int MarketServerDisconnected = 30004;
/// 30005 The middleware server has disconnected. "中间件服务器已断开"
const int MiddlewareDisconnected = 30005;
/// 30006 The database server has disconnected. "数据库服务器已断开"
const int DatabaseDisconnected = 30006;
/// 30007 The communication gateway has lost the upstream server. "通信网关与上手服务器已断开"
const int GatewayUpstreamDisconnected = 30007;
/// 30008 The market-data server has lost the upstream server. "行情服务器与上手服务器已断开"
const int MarketServerUpstreamDisconnected = 30008;
/// 30009 Database read or write error. "数据库读写出错"
const int DatabaseReadWriteError = 30009;
/// 30010 The trading server failed processing an order request. "交易服务器定单请求处理异常"
const int ServerOrderRequestError = 30010;
/// 30011 The trading server failed processing an order confirmation. "交易服务器定单确认处理异常"
const int ServerOrderConfirmError = 30011;
/// 30012 The trading server failed processing an order fill. "交易服务器定单成交处理异常"
const int ServerOrderFillError = 30012;
/// 30013 The trading server failed processing a cancellation. "交易服务器撤单处理异常"
const int ServerCancelError = 30013;
/// 30014 The communication gateway failed processing an order confirmation. "通信网关定单确认处理异常"
const int GatewayOrderConfirmError = 30014;
/// 30015 The communication gateway failed processing an order fill. "通信网关定单成交处理异常"
const int GatewayOrderFillError = 30015;
/// 30016 The communication gateway failed processing a successful cancellation. "通信网关撤单成功处理异常"
const int GatewayCancelSuccessError = 30016;
/// 30017 The communication gateway failed processing an order error. "通信网关定单错误处理异常"
const int GatewayOrderErrorError = 30017;
/// 30018 The communication gateway failed processing a cancellation error. "通信网关撤单错误处理异常"
const int GatewayCancelErrorError = 30018;
/// 30019 The market-data server failed processing received market data. "行情服务器接收行情处理异常"
const int MarketServerReceiveError = 30019;
/// 30020 The market-data server failed sending market data. "行情服务器发送行情处理异常"
const int MarketServerSendError = 30020;
/// 30021 The middleware failed processing data. "中间件数据处理异常"
const int MiddlewareDataError = 30021;
/// 30022 The profit-and-loss server disconnected abnormally. "盈损服务器断开异常"
const int ProfitServerDisconnected = 30022;
/// 30023 The profit-and-loss server failed processing. "盈损服务器处理异常"
const int ProfitServerError = 30023;
/// 30024 Data compression error. "数据压缩异常"
const int CompressionError = 30024;
/// 30025 Data decompression error. "数据解压异常"
const int DecompressionError = 30025;
/// 30026 The user's old password is wrong. "用户旧密码错误"
const int WrongOldPassword = 30026;
/// 30027 Changing the password failed. "修改密码出错"
const int PasswordChangeFailed = 30027;
/// 30028 The new password is the same as one of the last three. "修改密码于历史3次相同"
const int PasswordRecentlyUsed = 30028;
/// 40001 Freezing the client failed. "冻结客户失败"
const int FreezeClientFailed = 40001;
/// 40002 Freezing the client's funds failed. "冻结客户资金失败"
const int FreezeFundsFailed = 40002;
/// 40003 The deposit or withdrawal request failed. "出入金申请失败"
const int DepositWithdrawalFailed = 40003;
/// 40004 The funds transfer request failed. "资金调拨申请失败"
const int FundsTransferFailed = 40004;
}  // namespace Stock

/// Server codes of the futures catalogue (`ErrorID` in the answers and pushes of `IFutureEvent`).
namespace Future {
/// 00000 Success. "处理成功"
const int Success = 0;
/// 00001 The server has disconnected; contact customer service or log in again later. "服务器已断开，请联系客服或者稍后重新登录系统"
const int ServerDisconnected = 1;
/// 00002 The command failed; contact customer service or log in again later. "指令失败，请联系客服或者稍后重新登录系统"
const int CommandFailed = 2;
/// 10001 Incorrect user name. "用户名不正确"
const int WrongUserName = 10001;
/// 10002 Wrong login password. "登录密码错误"
const int WrongPassword = 10002;
/// 10003 Too many wrong passwords: the user is frozen; contact customer service to unfreeze it.
/// "密码错误次数超限，用户已冻结，请联系客服解冻"
const int FrozenAfterWrongPasswords = 10003;
/// 10004 The user is frozen; contact customer service to unfreeze it. "用户已被冻结，请联系客服解冻"
const int UserFrozen = 10004;
/// 10005 Unauthorised login. "非法登录"
const int IllegalLogin = 10005;
/// 10006 No permission to log in through the API. "无接口登录权限"
const int NoApiLoginPermission = 10006;
/// 10007 The permission to log in through the API has expired. "接口登录权限过期"
const int ApiLoginPermissionExpired = 10007;
/// 10008 Too many failed verifications: the user is frozen; contact customer service to unfreeze it.
/// "验证错误次数超限，用户已冻结，请联系客服解冻"
const int FrozenAfterFailedVerifications = 10008;
/// 10009 Setting the security questions and answers failed; contact customer service. "密保问题答案设置错误，请联系客服"
const int SecurityQaSetupFailed = 10009;
/// 10010 Sending the mobile verification code failed. "手机验证码发送失败"
const int VerifyCodeSendFailed = 10010;
/// 10011 Wrong security question. "密保问题错误"
const int WrongSecurityQuestion = 10011;
/// 10012 Wrong security answer. "密保答案错误"
const int WrongSecurityAnswer = 10012;
/// 10013 Wrong mobile verification code. "手机验证码错误"
const int WrongVerifyCode = 10013;
/// 20000 Placing the order failed. "下单失败"
const int OrderFailed = 20000;
/// 20001 Insufficient funds. "资金不足"
const int InsufficientFunds = 20001;
/// 20002 The trading server is not connected. "交易服务器未连接"
const int TradingServerNotConnected = 20002;
/// 20003 You are barred from trading; contact customer service to lift the bar. "您已被禁止交易，请联系客服解禁"
const int TradingBarred = 20003;
/// 20004 The order was rejected. "下单被拒绝"
const int OrderRejected = 20004;
/// 20005 Generating the system number failed. "系统号生成失败"
const int SystemNoFailed = 20005;
/// 20006 Your funds account does not hold the currency this contract trades in. "您的资金账户中没有该合约交易所需的币种"
const int CurrencyMissing = 20006;
/// 20007 The contract has expired and cannot be traded. "该合约已经到期，不能交易"
const int ContractExpired = 20007;
/// 20008 The market is not open yet; trading is not possible. "该交易市场未开市，不能交易"
const int MarketNotOpen = 20008;
/// 20009 The market has closed; trading is not possible. "该交易市场已闭市，不能交易"
const int MarketClosed = 20009;
/// 20010 The order price is outside the permitted range. "下单价格超出限定范围"
const int PriceOutOfRange = 20010;
/// 20011 The order quantity is too large. "下单数量过大"
const int QuantityTooLarge = 20011;
/// 20012 You are barred from trading this contract; contact customer service. "您被禁止交易该合约，请联系客服"
const int ContractBarred = 20012;
/// 20013 The risk ratio of your funds account is too high; trading is barred. "您的资金账户风险率过高，已被禁止交易"
const int RiskRatioTooHigh = 20013;
/// 20014 Cancelling the order failed. "撤单失败"
const int CancelFailed = 20014;
/// 20015 The trading data of your account is abnormal; trading is suspended. "您的账户交易数据出现异常，暂停交易"
const int AccountDataAbnormal = 20015;
/// 20016 Modifying the order failed. "改单失败"
const int ModifyFailed = 20016;
/// 20017 Setting the stop-loss / take-profit failed. "止损止盈设置失败"
const int StopSetFailed = 20017;
/// 20018 Deleting the stop-loss / take-profit setting failed. "止损止盈设置删除失败"
const int StopDeleteFailed = 20018;
/// 20019 The order quantity exceeds the client's position limit. "下单数量超过客户持仓限量"
const int ClientPositionLimit = 20019;
/// 20020 The order quantity exceeds the client's available buy quantity. "下单数量超过客户可下单买量"
const int ClientBuyLimit = 20020;
/// 20021 The order quantity exceeds the client's available sell quantity. "下单数量超过客户可下单卖量"
const int ClientSellLimit = 20021;
/// 20022 The order quantity exceeds the firm's position limit. "下单数量超过公司持仓限量"
const int FirmPositionLimit = 20022;
/// 20023 The order quantity exceeds the firm's available buy quantity. "下单数量超过公司可下单买量"
const int FirmBuyLimit = 20023;
/// 20024 The order quantity exceeds the firm's available sell quantity. "下单数量超过公司可下单卖量"
const int FirmSellLimit = 20024;
/// 20025 The dealer's order quantity exceeds the maximum order quantity. "Dealer下单数量超过最大可下单数量"
const int DealerQuantityLimit = 20025;
/// 20026 The contract is close to delivery: positions may only be closed, not opened. "合约临近交割，只可平仓，不能开仓"
const int NearDeliveryCloseOnly = 20026;
/// 20027 The contract is past its last trading day; electronic trading is barred. "该合约已过最后交易日时间，禁止电子盘交易"
const int PastLastTradingDay = 20027;
/// 20028 The commodity is not open; trading is barred. "商品未开放，禁止交易"
const int CommodityNotOpen = 20028;
/// 20029 The order quantity exceeds this commodity's maximum quantity per order. "单笔下单数量超过该商品单笔最大可下单数"
const int PerOrderQuantityLimit = 20029;
/// 20030 Setting the conditional order failed. "条件单设置失败"
const int ConditionalSetFailed = 20030;
/// 20031 Deleting the conditional order failed. "条件单删除失败"
const int ConditionalDeleteFailed = 20031;
/// 20032 Insufficient position: closing failed. "持仓不足，平仓失败"
const int InsufficientPosition = 20032;
/// 20033 You may not trade this commodity; contact customer service to enable it. "您不能交易该商品,请联系客服开通"
const int CommodityNotEnabled = 20033;
/// 20034 Requesting CME market data failed. "请求CME行情错误号：请求CME行情失败"
const int CmeMarketDataFailed = 20034;
/// 20035 Unsupported order type. "不支持的下单类型"
const int UnsupportedOrderType = 20035;
/// 20036 A trading command was sent by an unauthorised operator. "非法操作人员发送交易指令"
const int IllegalOperator = 20036;
/// 20045 The FCM fixed limit is exceeded: positions may only be closed, not increased. "超过FCM固定额度，只可平仓，不能再加仓。"
const int FcmLimitCloseOnly = 20045;
/// 20046 No permission to sell options short. "没有卖空期权权限。"
const int NoShortOptionPermission = 20046;
/// 30000 The trading server has disconnected. "交易服务器已断开"
const int TradingServerDisconnected = 30000;
/// 30001 The front-end server has disconnected. "前置机已断开"
const int FrontEndDisconnected = 30001;
/// 30002 The trading server has disconnected (the same text as 30000). "交易服务器已断开"
const int TradingServerLost = 30002;
/// 30003 The communication gateway has disconnected. "通信网关已断开"
const int GatewayDisconnected = 30003;
/// 30004 The market-data server has disconnected. "行情服务器已断开"
const int MarketServerDisconnected = 30004;
/// 30005 The middleware server has disconnected. "中间件服务器已断开"
const int MiddlewareDisconnected = 30005;
/// 30006 The database server has disconnected. "数据库服务器已断开"
const int DatabaseDisconnected = 30006;
/// 30007 The communication gateway has lost the upstream server. "通信网关与上手服务器已断开"
const int GatewayUpstreamDisconnected = 30007;
/// 30008 The market-data server has lost the upstream server. "行情服务器与上手服务器已断开"
const int MarketServerUpstreamDisconnected = 30008;
/// 30009 Database read or write error. "数据库读写出错"
const int DatabaseReadWriteError = 30009;
/// 30010 The trading server failed processing an order request. "交易服务器定单请求处理异常"
const int ServerOrderRequestError = 30010;
/// 30011 The trading server failed processing an order confirmation. "交易服务器定单确认处理异常"
const int ServerOrderConfirmError = 30011;
/// 30012 The trading server failed processing an order fill. "交易服务器定单成交处理异常"
const int ServerOrderFillError = 30012;
/// 30013 The trading server failed processing a cancellation. "交易服务器撤单处理异常"
const int ServerCancelError = 30013;
/// 30014 The communication gateway failed processing an order confirmation. "通信网关定单确认处理异常"
const int GatewayOrderConfirmError = 30014;
/// 30015 The communication gateway failed processing an order fill. "通信网关定单成交处理异常"
const int GatewayOrderFillError = 30015;
/// 30016 The communication gateway failed processing a successful cancellation. "通信网关撤单成功处理异常"
const int GatewayCancelSuccessError = 30016;
/// 30017 The communication gateway failed processing an order error. "通信网关定单错误处理异常"
const int GatewayOrderErrorError = 30017;
/// 30018 The communication gateway failed processing a cancellation error. "通信网关撤单错误处理异常"
const int GatewayCancelErrorError = 30018;
/// 30019 The market-data server failed processing received market data. "行情服务器接收行情处理异常"
const int MarketServerReceiveError = 30019;
/// 30020 The market-data server failed sending market data. "行情服务器发送行情处理异常"
const int MarketServerSendError = 30020;
/// 30021 The middleware failed processing data. "中间件数据处理异常"
const int MiddlewareDataError = 30021;
/// 30022 The profit-and-loss server disconnected abnormally. "盈损服务器断开异常"
const int ProfitServerDisconnected = 30022;
/// 30023 The profit-and-loss server failed processing. "盈损服务器处理异常"
const int ProfitServerError = 30023;
/// 30024 Data compression error. "数据压缩异常"
const int CompressionError = 30024;
/// 30025 Data decompression error. "数据解压异常"
const int DecompressionError = 30025;
/// 30026 The user's old password is wrong. "用户旧密码错误"
const int WrongOldPassword = 30026;
/// 30027 Changing the password failed. "修改密码出错"
const int PasswordChangeFailed = 30027;
/// 30028 The new password is the same as one of the last three. "修改密码于历史3次相同"
const int PasswordRecentlyUsed = 30028;
/// 40001 Freezing the client failed. "冻结客户失败"
const int FreezeClientFailed = 40001;
/// 40002 Freezing the client's funds failed. "冻结客户资金失败"
const int FreezeFundsFailed = 40002;
/// 40003 The deposit or withdrawal request failed. "出入金申请失败"
const int DepositWithdrawalFailed = 40003;
/// 40004 The funds transfer request failed. "资金调拨申请失败"
const int FundsTransferFailed = 40004;
}  // namespace Future

/// Server codes of the market catalogue (`ErrorID` in the answers and pushes of `IMarketEvent`).
namespace Market {
/// 00000 Success. "处理成功"
const int Success = 0;
/// 10001 Incorrect user name. "用户名不正确"
const int WrongUserName = 10001;
/// 10002 Wrong login password. "登录密码错误"
const int WrongPassword = 10002;
/// 10003 Too many wrong passwords: the user is frozen; contact customer service to unfreeze it.
/// "密码错误次数超限，用户已冻结，请联系客服解冻"
const int FrozenAfterWrongPasswords = 10003;
/// 10004 The user is frozen; contact customer service to unfreeze it. "用户已被冻结，请联系客服解冻"
const int UserFrozen = 10004;
/// 10011 Unauthorised login. "非法登录"
const int IllegalLogin = 10011;
/// 10012 No login permission. "无登录权限"
const int NoLoginPermission = 10012;
/// 10013 API authentication error. "API认证错误"
const int ApiAuthenticationError = 10013;
/// 10014 No permission for this stock exchange. "没有这家股票交易所权限."
const int NoStockExchangePermission = 10014;
/// 10015 No permission for this futures exchange. "没有这家期货交易所权限."
const int NoFuturesExchangePermission = 10015;
/// 10016 Not on the whitelist. "不在白名单内."
const int NotWhitelisted = 10016;
/// 10017 The number of logins is limited. "登录次数受限."
const int LoginCountLimited = 10017;
/// 10018 MarketType is empty. "MarketType为空."
const int MarketTypeEmpty = 10018;
/// 10019 Wait until the previous subscription command has finished. "请等待上次订阅指令结束."
const int PreviousSubscriptionPending = 10019;
/// 10020 Not logged in yet. "尚未登录."
const int NotLoggedIn = 10020;
/// 10021 Send error -1. "发送-1错误."
const int SendMinusOneError = 10021;
/// 10022 Send error 0. "发送0错误."
const int SendZeroError = 10022;
/// 10023 The subscription type does not match the service. "订阅类型和服务不匹配."
const int SubscriptionTypeMismatch = 10023;
/// 10024 Malformed subscription. "订阅格式不正确."
const int BadSubscriptionFormat = 10024;
/// 10025 The permission check gave an empty answer. "权限校验应答为空."
const int EmptyPermissionAnswer = 10025;
/// 10026 The subscribed contract does not exist on the exchange. "订阅合约在交易所不存在."
const int UnknownContract = 10026;
/// 10027 Other error. "其他错误."
const int OtherError = 10027;
/// 10051 The market-data broker (BrokerID) does not exist. "行情代理商BrokerID不存在."
const int BrokerIdUnknown = 10051;
/// 10052 The market-data broker (BrokerID) is in a wrong state. "行情代理商BrokerID状态错误."
const int BrokerIdBadState = 10052;
/// 10053 The market-data broker (BrokerID) is not available. "行情代理商BrokerID不可用."
const int BrokerIdUnavailable = 10053;
/// 10054 Wrong login type. "登录类型错误."
const int WrongLoginType = 10054;
/// 10055 Internal error: LOGIN_BROKER_DB_ERR. "内部错误:LOGIN_BROKER_DB_ERR."
const int InternalBrokerDbError = 10055;
/// 10056 Internal error: LOGIN_NO_BROKER_USER. "内部错误:LOGIN_NO_BROKER_USER."
const int InternalNoBrokerUser = 10056;
/// 10057 The API has no access right. "API无权访问."
const int ApiAccessDenied = 10057;
/// 10058 The API account has expired. "API账号过期."
const int ApiAccountExpired = 10058;
/// 10059 Internal error: LOGIN_NO_MULTI_ERR. "内部错误:LOGIN_NO_MULTI_ERR."
const int InternalNoMultiError = 10059;
}  // namespace Market
/// The codes the library makes itself (4003 to 4008 and 90001 to 90006), in code order.
static const ErrorEntry LibraryCodes[] = {
    {Library::ReceiveFailed, "ReceiveFailed", "Receiving failed (a read error or a reset connection)."},
    {Library::PeerClosed, "PeerClosed", "The server closed the connection."},
    {Library::SendFailed, "SendFailed", "Sending failed (a socket error, or a frame not sent within 5 seconds)."},
    {Library::SendClosed, "SendClosed", "The connection closed while sending."},
    {Library::WaitFailed, "WaitFailed", "Waiting for input failed."},
    {Library::NoLoginAnswer, "NoLoginAnswer", "No login answer arrived within 60 seconds of connecting."},
    {Library::BadHead, "BadHead", "The message head could not be read."},
    {Library::DecompressFailed, "DecompressFailed", "The compressed body could not be decompressed."},
    {Library::EmptyList, "EmptyList", "The list is empty."},
    {Library::EmptyCompressedBody, "EmptyCompressedBody", "The compressed body is empty."},
    {Library::KeyExchangeFailed, "KeyExchangeFailed", "The encryption key exchange failed."},
    {Library::EmptyCancelAnswer, "EmptyCancelAnswer", "The cancel answer carries no record."},
};

/// The stock catalogue: every code with its constant name and English text, in code order.
static const ErrorEntry StockCodes[] = {
    {Stock::Success, "Success", "Success."},
    {Stock::ServerDisconnected, "ServerDisconnected",
     "The server has disconnected; contact customer service or log in again later."},
    {Stock::CommandFailed, "CommandFailed", "The command failed; contact customer service or log in again later."},
    {Stock::WrongUserName, "WrongUserName", "Incorrect user name."},
    {Stock::WrongPassword, "WrongPassword", "Wrong login password."},
    {Stock::FrozenAfterWrongPasswords, "FrozenAfterWrongPasswords",
     "Too many wrong passwords: the user is frozen; contact customer service to unfreeze it."},
    {Stock::UserFrozen, "UserFrozen", "The user is frozen; contact customer service to unfreeze it."},
    {Stock::WrongSecurityQuestion, "WrongSecurityQuestion", "Wrong security question."},
    {Stock::WrongSecurityAnswer, "WrongSecurityAnswer", "Wrong security answer."},
    {Stock::WrongVerifyCode, "WrongVerifyCode", "Wrong mobile verification code."},
    {Stock::FrozenAfterFailedVerifications, "FrozenAfterFailedVerifications",
     "Too many failed verifications: the user is frozen; contact customer service to unfreeze it."},
    {Stock::SecurityQaSetupFailed, "SecurityQaSetupFailed",
     "Setting the security questions and answers failed; contact customer service."},
    {Stock::VerifyCodeSendFailed, "VerifyCodeSendFailed", "Sending the mobile verification code failed."},
    {Stock::IllegalLogin, "IllegalLogin", "Unauthorised login."},
    {Stock::NoLoginPermission, "NoLoginPermission", "No login permission."},
    {Stock::ApiAuthenticationError, "ApiAuthenticationError", "API authentication error."},
    {Stock::OrderFailed, "OrderFailed", "Placing the order failed."},
    {Stock::InsufficientFunds, "InsufficientFunds", "Insufficient funds."},
    {Stock::TradingServerNotConnected, "TradingServerNotConnected", "The trading server is not connected."},
    {Stock::TradingBarred, "TradingBarred", "You are barred from trading; contact customer service to lift the bar."},
    {Stock::OrderRejected, "OrderRejected", "The order was rejected."},
    {Stock::SystemNoFailed, "SystemNoFailed", "Generating the system number failed."},
    {Stock::CurrencyMissing, "CurrencyMissing",
     "Your funds account does not hold the currency this contract trades in."},
    {Stock::ContractExpired, "ContractExpired", "The contract has expired and cannot be traded."},
    {Stock::MarketNotOpen, "MarketNotOpen", "The market is not open yet; trading is not possible."},
    {Stock::MarketClosed, "MarketClosed", "The market has closed; trading is not possible."},
    {Stock::PriceOutOfRange, "PriceOutOfRange", "The order price is outside the permitted range."},
    {Stock::QuantityTooLarge, "QuantityTooLarge", "The order quantity is too large."},
    {Stock::ContractBarred, "ContractBarred", "You are barred from trading this contract; contact customer service."},
    {Stock::RiskRatioTooHigh, "RiskRatioTooHigh",
     "The risk ratio of your funds account is too high; trading is barred."},
    {Stock::CancelFailed, "CancelFailed", "Cancelling the order failed."},
    {Stock::AccountDataAbnormal, "AccountDataAbnormal",
     "The trading data of your account is abnormal; trading is suspended."},
    {Stock::ModifyFailed, "ModifyFailed", "Modifying the order failed."},
    {Stock::StopSetFailed, "StopSetFailed", "Setting the stop-loss / take-profit failed."},
    {Stock::StopDeleteFailed, "StopDeleteFailed", "Deleting the stop-loss / take-profit setting failed."},
    {Stock::ClientPositionLimit, "ClientPositionLimit", "The order quantity exceeds the client's position limit."},
    {Stock::ClientBuyLimit, "ClientBuyLimit", "The order quantity exceeds the client's available buy quantity."},
    {Stock::ClientSellLimit, "ClientSellLimit", "The order quantity exceeds the client's available sell quantity."},
    {Stock::FirmPositionLimit, "FirmPositionLimit", "The order quantity exceeds the firm's position limit."},
    {Stock::FirmBuyLimit, "FirmBuyLimit", "The order quantity exceeds the firm's available buy quantity."},
    {Stock::FirmSellLimit, "FirmSellLimit", "The order quantity exceeds the firm's available sell quantity."},
    {Stock::DealerQuantityLimit, "DealerQuantityLimit",
     "The dealer's order quantity exceeds the maximum order quantity."},
    {Stock::NearDeliveryCloseOnly, "NearDeliveryCloseOnly",
     "The contract is close to delivery: positions may only be closed, not opened."},
    {Stock::PastLastTradingDay, "PastLastTradingDay",
     "The contract is past its last trading day; electronic trading is barred."},
    {Stock::CommodityNotOpen, "CommodityNotOpen", "The commodity is not open; trading is barred."},
    {Stock::PerOrderQuantityLimit, "PerOrderQuantityLimit",
     "The order quantity exceeds this commodity's maximum quantity per order."},
    {Stock::ConditionalSetFailed, "ConditionalSetFailed", "Setting the conditional order failed."},
    {Stock::ConditionalDeleteFailed, "ConditionalDeleteFailed", "Deleting the conditional order failed."},
    {Stock::InsufficientPosition, "InsufficientPosition", "Insufficient position: closing failed."},
    {Stock::CommodityNotEnabled, "CommodityNotEnabled",
     "You may not trade this commodity; contact customer service to enable it."},
    {Stock::CmeMarketDataFailed, "CmeMarketDataFailed", "Requesting CME market data failed."},
    {Stock::UnsupportedOrderType, "UnsupportedOrderType", "Unsupported order type."},
    {Stock::IllegalOperator, "IllegalOperator", "A trading command was sent by an unauthorised operator."},
    {Stock::SelfTradeRejected, "SelfTradeRejected",
     "Rejected: the Hong Kong / US stock order would trade against your own order."},
    {Stock::NoTwoSidedOrders, "NoTwoSidedOrders",
     "Insufficient closable quantity: orders on both sides are not allowed."},
    {Stock::NoReverseOpening, "NoReverseOpening",
     "Insufficient closable quantity: opening an opposite position is not allowed."},
    {Stock::PositionAmountLimit, "PositionAmountLimit", "The order exceeds the position amount limit."},
    {Stock::CrossMarketAmountLimit, "CrossMarketAmountLimit",
     "The order exceeds the cross-market trading amount limit."},
    {Stock::InsufficientShortQuantity, "InsufficientShortQuantity",
     "Insufficient quantity available for short selling."},
    {Stock::InsufficientMargin, "InsufficientMargin", "Not enough margin to open the position."},
    {Stock::InsufficientBuyingPower, "InsufficientBuyingPower", "Insufficient buying power."},
    {Stock::FcmLimitCloseOnly, "FcmLimitCloseOnly",
     "The FCM fixed limit is exceeded: positions may only be closed, not increased."},
    {Stock::ProfessionalDataLocked, "ProfessionalDataLocked",
     "You have subscribed to professional market data and cannot switch to the non-professional version."},
    {Stock::OddLotQuantity, "OddLotQuantity", "The odd-lot order exceeds the minimum order quantity."},
    {Stock::TradingServerDisconnected, "TradingServerDisconnected", "The trading server has disconnected."},
    {Stock::FrontEndDisconnected, "FrontEndDisconnected", "The front-end server has disconnected."},
    {Stock::TradingServerLost, "TradingServerLost", "The trading server has disconnected (the same text as 30000)."},
    {Stock::GatewayDisconnected, "GatewayDisconnected", "The communication gateway has disconnected."},
    {Stock::MarketServerDisconnected, "MarketServerDisconnected", "The market-data server has disconnected."},
    {Stock::MiddlewareDisconnected, "MiddlewareDisconnected", "The middleware server has disconnected."},
    {Stock::DatabaseDisconnected, "DatabaseDisconnected", "The database server has disconnected."},
    {Stock::GatewayUpstreamDisconnected, "GatewayUpstreamDisconnected",
     "The communication gateway has lost the upstream server."},
    {Stock::MarketServerUpstreamDisconnected, "MarketServerUpstreamDisconnected",
     "The market-data server has lost the upstream server."},
    {Stock::DatabaseReadWriteError, "DatabaseReadWriteError", "Database read or write error."},
    {Stock::ServerOrderRequestError, "ServerOrderRequestError",
     "The trading server failed processing an order request."},
    {Stock::ServerOrderConfirmError, "ServerOrderConfirmError",
     "The trading server failed processing an order confirmation."},
    {Stock::ServerOrderFillError, "ServerOrderFillError", "The trading server failed processing an order fill."},
    {Stock::ServerCancelError, "ServerCancelError", "The trading server failed processing a cancellation."},
    {Stock::GatewayOrderConfirmError, "GatewayOrderConfirmError",
     "The communication gateway failed processing an order confirmation."},
    {Stock::GatewayOrderFillError, "GatewayOrderFillError",
     "The communication gateway failed processing an order fill."},
    {Stock::GatewayCancelSuccessError, "GatewayCancelSuccessError",
     "The communication gateway failed processing a successful cancellation."},
    {Stock::GatewayOrderErrorError, "GatewayOrderErrorError",
     "The communication gateway failed processing an order error."},
    {Stock::GatewayCancelErrorError, "GatewayCancelErrorError",
     "The communication gateway failed processing a cancellation error."},
    {Stock::MarketServerReceiveError, "MarketServerReceiveError",
     "The market-data server failed processing received market data."},
    {Stock::MarketServerSendError, "MarketServerSendError", "The market-data server failed sending market data."},
    {Stock::MiddlewareDataError, "MiddlewareDataError", "The middleware failed processing data."},
    {Stock::ProfitServerDisconnected, "ProfitServerDisconnected",
     "The profit-and-loss server disconnected abnormally."},
    {Stock::ProfitServerError, "ProfitServerError", "The profit-and-loss server failed processing."},
    {Stock::CompressionError, "CompressionError", "Data compression error."},
    {Stock::DecompressionError, "DecompressionError", "Data decompression error."},
    {Stock::WrongOldPassword, "WrongOldPassword", "The user's old password is wrong."},
    {Stock::PasswordChangeFailed, "PasswordChangeFailed", "Changing the password failed."},
    {Stock::PasswordRecentlyUsed, "PasswordRecentlyUsed", "The new password is the same as one of the last three."},
    {Stock::FreezeClientFailed, "FreezeClientFailed", "Freezing the client failed."},
    {Stock::FreezeFundsFailed, "FreezeFundsFailed", "Freezing the client's funds failed."},
    {Stock::DepositWithdrawalFailed, "DepositWithdrawalFailed", "The deposit or withdrawal request failed."},
    {Stock::FundsTransferFailed, "FundsTransferFailed", "The funds transfer request failed."},
};

/// The futures catalogue: every code with its constant name and English text, in code order.
static const ErrorEntry FutureCodes[] = {
    {Future::Success, "Success", "Success."},
    {Future::ServerDisconnected, "ServerDisconnected",
     "The server has disconnected; contact customer service or log in again later."},
    {Future::CommandFailed, "CommandFailed", "The command failed; contact customer service or log in again later."},
    {Future::WrongUserName, "WrongUserName", "Incorrect user name."},
    {Future::WrongPassword, "WrongPassword", "Wrong login password."},
    {Future::FrozenAfterWrongPasswords, "FrozenAfterWrongPasswords",
     "Too many wrong passwords: the user is frozen; contact customer service to unfreeze it."},
    {Future::UserFrozen, "UserFrozen", "The user is frozen; contact customer service to unfreeze it."},
    {Future::IllegalLogin, "IllegalLogin", "Unauthorised login."},
    {Future::NoApiLoginPermission, "NoApiLoginPermission", "No permission to log in through the API."},
    {Future::ApiLoginPermissionExpired, "ApiLoginPermissionExpired",
     "The permission to log in through the API has expired."},
    {Future::FrozenAfterFailedVerifications, "FrozenAfterFailedVerifications",
     "Too many failed verifications: the user is frozen; contact customer service to unfreeze it."},
    {Future::SecurityQaSetupFailed, "SecurityQaSetupFailed",
     "Setting the security questions and answers failed; contact customer service."},
    {Future::VerifyCodeSendFailed, "VerifyCodeSendFailed", "Sending the mobile verification code failed."},
    {Future::WrongSecurityQuestion, "WrongSecurityQuestion", "Wrong security question."},
    {Future::WrongSecurityAnswer, "WrongSecurityAnswer", "Wrong security answer."},
    {Future::WrongVerifyCode, "WrongVerifyCode", "Wrong mobile verification code."},
    {Future::OrderFailed, "OrderFailed", "Placing the order failed."},
    {Future::InsufficientFunds, "InsufficientFunds", "Insufficient funds."},
    {Future::TradingServerNotConnected, "TradingServerNotConnected", "The trading server is not connected."},
    {Future::TradingBarred, "TradingBarred", "You are barred from trading; contact customer service to lift the bar."},
    {Future::OrderRejected, "OrderRejected", "The order was rejected."},
    {Future::SystemNoFailed, "SystemNoFailed", "Generating the system number failed."},
    {Future::CurrencyMissing, "CurrencyMissing",
     "Your funds account does not hold the currency this contract trades in."},
    {Future::ContractExpired, "ContractExpired", "The contract has expired and cannot be traded."},
    {Future::MarketNotOpen, "MarketNotOpen", "The market is not open yet; trading is not possible."},
    {Future::MarketClosed, "MarketClosed", "The market has closed; trading is not possible."},
    {Future::PriceOutOfRange, "PriceOutOfRange", "The order price is outside the permitted range."},
    {Future::QuantityTooLarge, "QuantityTooLarge", "The order quantity is too large."},
    {Future::ContractBarred, "ContractBarred", "You are barred from trading this contract; contact customer service."},
    {Future::RiskRatioTooHigh, "RiskRatioTooHigh",
     "The risk ratio of your funds account is too high; trading is barred."},
    {Future::CancelFailed, "CancelFailed", "Cancelling the order failed."},
    {Future::AccountDataAbnormal, "AccountDataAbnormal",
     "The trading data of your account is abnormal; trading is suspended."},
    {Future::ModifyFailed, "ModifyFailed", "Modifying the order failed."},
    {Future::StopSetFailed, "StopSetFailed", "Setting the stop-loss / take-profit failed."},
    {Future::StopDeleteFailed, "StopDeleteFailed", "Deleting the stop-loss / take-profit setting failed."},
    {Future::ClientPositionLimit, "ClientPositionLimit", "The order quantity exceeds the client's position limit."},
    {Future::ClientBuyLimit, "ClientBuyLimit", "The order quantity exceeds the client's available buy quantity."},
    {Future::ClientSellLimit, "ClientSellLimit", "The order quantity exceeds the client's available sell quantity."},
    {Future::FirmPositionLimit, "FirmPositionLimit", "The order quantity exceeds the firm's position limit."},
    {Future::FirmBuyLimit, "FirmBuyLimit", "The order quantity exceeds the firm's available buy quantity."},
    {Future::FirmSellLimit, "FirmSellLimit", "The order quantity exceeds the firm's available sell quantity."},
    {Future::DealerQuantityLimit, "DealerQuantityLimit",
     "The dealer's order quantity exceeds the maximum order quantity."},
    {Future::NearDeliveryCloseOnly, "NearDeliveryCloseOnly",
     "The contract is close to delivery: positions may only be closed, not opened."},
    {Future::PastLastTradingDay, "PastLastTradingDay",
     "The contract is past its last trading day; electronic trading is barred."},
    {Future::CommodityNotOpen, "CommodityNotOpen", "The commodity is not open; trading is barred."},
    {Future::PerOrderQuantityLimit, "PerOrderQuantityLimit",
     "The order quantity exceeds this commodity's maximum quantity per order."},
    {Future::ConditionalSetFailed, "ConditionalSetFailed", "Setting the conditional order failed."},
    {Future::ConditionalDeleteFailed, "ConditionalDeleteFailed", "Deleting the conditional order failed."},
    {Future::InsufficientPosition, "InsufficientPosition", "Insufficient position: closing failed."},
    {Future::CommodityNotEnabled, "CommodityNotEnabled",
     "You may not trade this commodity; contact customer service to enable it."},
    {Future::CmeMarketDataFailed, "CmeMarketDataFailed", "Requesting CME market data failed."},
    {Future::UnsupportedOrderType, "UnsupportedOrderType", "Unsupported order type."},
    {Future::IllegalOperator, "IllegalOperator", "A trading command was sent by an unauthorised operator."},
    {Future::FcmLimitCloseOnly, "FcmLimitCloseOnly",
     "The FCM fixed limit is exceeded: positions may only be closed, not increased."},
    {Future::NoShortOptionPermission, "NoShortOptionPermission", "No permission to sell options short."},
    {Future::TradingServerDisconnected, "TradingServerDisconnected", "The trading server has disconnected."},
    {Future::FrontEndDisconnected, "FrontEndDisconnected", "The front-end server has disconnected."},
    {Future::TradingServerLost, "TradingServerLost", "The trading server has disconnected (the same text as 30000)."},
    {Future::GatewayDisconnected, "GatewayDisconnected", "The communication gateway has disconnected."},
    {Future::MarketServerDisconnected, "MarketServerDisconnected", "The market-data server has disconnected."},
    {Future::MiddlewareDisconnected, "MiddlewareDisconnected", "The middleware server has disconnected."},
    {Future::DatabaseDisconnected, "DatabaseDisconnected", "The database server has disconnected."},
    {Future::GatewayUpstreamDisconnected, "GatewayUpstreamDisconnected",
     "The communication gateway has lost the upstream server."},
    {Future::MarketServerUpstreamDisconnected, "MarketServerUpstreamDisconnected",
     "The market-data server has lost the upstream server."},
    {Future::DatabaseReadWriteError, "DatabaseReadWriteError", "Database read or write error."},
    {Future::ServerOrderRequestError, "ServerOrderRequestError",
     "The trading server failed processing an order request."},
    {Future::ServerOrderConfirmError, "ServerOrderConfirmError",
     "The trading server failed processing an order confirmation."},
    {Future::ServerOrderFillError, "ServerOrderFillError", "The trading server failed processing an order fill."},
    {Future::ServerCancelError, "ServerCancelError", "The trading server failed processing a cancellation."},
    {Future::GatewayOrderConfirmError, "GatewayOrderConfirmError",
     "The communication gateway failed processing an order confirmation."},
    {Future::GatewayOrderFillError, "GatewayOrderFillError",
     "The communication gateway failed processing an order fill."},
    {Future::GatewayCancelSuccessError, "GatewayCancelSuccessError",
     "The communication gateway failed processing a successful cancellation."},
    {Future::GatewayOrderErrorError, "GatewayOrderErrorError",
     "The communication gateway failed processing an order error."},
    {Future::GatewayCancelErrorError, "GatewayCancelErrorError",
     "The communication gateway failed processing a cancellation error."},
    {Future::MarketServerReceiveError, "MarketServerReceiveError",
     "The market-data server failed processing received market data."},
    {Future::MarketServerSendError, "MarketServerSendError", "The market-data server failed sending market data."},
    {Future::MiddlewareDataError, "MiddlewareDataError", "The middleware failed processing data."},
    {Future::ProfitServerDisconnected, "ProfitServerDisconnected",
     "The profit-and-loss server disconnected abnormally."},
    {Future::ProfitServerError, "ProfitServerError", "The profit-and-loss server failed processing."},
    {Future::CompressionError, "CompressionError", "Data compression error."},
    {Future::DecompressionError, "DecompressionError", "Data decompression error."},
    {Future::WrongOldPassword, "WrongOldPassword", "The user's old password is wrong."},
    {Future::PasswordChangeFailed, "PasswordChangeFailed", "Changing the password failed."},
    {Future::PasswordRecentlyUsed, "PasswordRecentlyUsed", "The new password is the same as one of the last three."},
    {Future::FreezeClientFailed, "FreezeClientFailed", "Freezing the client failed."},
    {Future::FreezeFundsFailed, "FreezeFundsFailed", "Freezing the client's funds failed."},
    {Future::DepositWithdrawalFailed, "DepositWithdrawalFailed", "The deposit or withdrawal request failed."},
    {Future::FundsTransferFailed, "FundsTransferFailed", "The funds transfer request failed."},
};

/// The market catalogue: every code with its constant name and English text, in code order.
static const ErrorEntry MarketCodes[] = {
    {Market::Success, "Success", "Success."},
    {Market::WrongUserName, "WrongUserName", "Incorrect user name."},
    {Market::WrongPassword, "WrongPassword", "Wrong login password."},
    {Market::FrozenAfterWrongPasswords, "FrozenAfterWrongPasswords",
     "Too many wrong passwords: the user is frozen; contact customer service to unfreeze it."},
    {Market::UserFrozen, "UserFrozen", "The user is frozen; contact customer service to unfreeze it."},
    {Market::IllegalLogin, "IllegalLogin", "Unauthorised login."},
    {Market::NoLoginPermission, "NoLoginPermission", "No login permission."},
    {Market::ApiAuthenticationError, "ApiAuthenticationError", "API authentication error."},
    {Market::NoStockExchangePermission, "NoStockExchangePermission", "No permission for this stock exchange."},
    {Market::NoFuturesExchangePermission, "NoFuturesExchangePermission", "No permission for this futures exchange."},
    {Market::NotWhitelisted, "NotWhitelisted", "Not on the whitelist."},
    {Market::LoginCountLimited, "LoginCountLimited", "The number of logins is limited."},
    {Market::MarketTypeEmpty, "MarketTypeEmpty", "MarketType is empty."},
    {Market::PreviousSubscriptionPending, "PreviousSubscriptionPending",
     "Wait until the previous subscription command has finished."},
    {Market::NotLoggedIn, "NotLoggedIn", "Not logged in yet."},
    {Market::SendMinusOneError, "SendMinusOneError", "Send error -1."},
    {Market::SendZeroError, "SendZeroError", "Send error 0."},
    {Market::SubscriptionTypeMismatch, "SubscriptionTypeMismatch", "The subscription type does not match the service."},
    {Market::BadSubscriptionFormat, "BadSubscriptionFormat", "Malformed subscription."},
    {Market::EmptyPermissionAnswer, "EmptyPermissionAnswer", "The permission check gave an empty answer."},
    {Market::UnknownContract, "UnknownContract", "The subscribed contract does not exist on the exchange."},
    {Market::OtherError, "OtherError", "Other error."},
    {Market::BrokerIdUnknown, "BrokerIdUnknown", "The market-data broker (BrokerID) does not exist."},
    {Market::BrokerIdBadState, "BrokerIdBadState", "The market-data broker (BrokerID) is in a wrong state."},
    {Market::BrokerIdUnavailable, "BrokerIdUnavailable", "The market-data broker (BrokerID) is not available."},
    {Market::WrongLoginType, "WrongLoginType", "Wrong login type."},
    {Market::InternalBrokerDbError, "InternalBrokerDbError", "Internal error: LOGIN_BROKER_DB_ERR."},
    {Market::InternalNoBrokerUser, "InternalNoBrokerUser", "Internal error: LOGIN_NO_BROKER_USER."},
    {Market::ApiAccessDenied, "ApiAccessDenied", "The API has no access right."},
    {Market::ApiAccountExpired, "ApiAccountExpired", "The API account has expired."},
    {Market::InternalNoMultiError, "InternalNoMultiError", "Internal error: LOGIN_NO_MULTI_ERR."},
};
/// The English of "未定义的错误码", the text the library gives a server code its catalogue lacks.
static const char* const UndefinedCodeText = "Undefined error code.";

/// Number of entries of a table above.
template <typename T, int N>
static inline int CountOf(const T (&)[N]) {
    return N;
}

/// The entry of `code` for an object of `kind`: a library code (4003 to 4008, 90001 to 90006) or
/// a code of that kind's catalogue; null when the code is neither. Code 0 is the success entry of
/// the catalogue.
static inline const ErrorEntry* FindEntry(int code, ApiKind kind) {
    for (int i = 0; i < CountOf(LibraryCodes); ++i)
        if (LibraryCodes[i].Code == code) return &LibraryCodes[i];
    const ErrorEntry* table = kind == StockKind ? StockCodes : kind == FutureKind ? FutureCodes : MarketCodes;
    const int count = kind == StockKind    ? CountOf(StockCodes)
                      : kind == FutureKind ? CountOf(FutureCodes)
                                           : CountOf(MarketCodes);
    for (int i = 0; i < count; ++i)
        if (table[i].Code == code) return &table[i];
    return nullptr;
}

/// English description of `code` on an object of `kind`; `UndefinedCodeText` for a code that is
/// not known there (the case in which the library's `ErrorMsg` reads "未定义的错误码").
static inline const char* EnglishText(int code, ApiKind kind) {
    const ErrorEntry* entry = FindEntry(code, kind);
    return entry != nullptr ? entry->English : UndefinedCodeText;
}

}  // namespace Errors
}  // namespace Quintara

#endif  // QUINTARA_ERRORS_H
