// Writes the seed corpora of the fuzz targets: valid messages of every command of each kind's
// dispatch table, frames, batches, quotes, permissions and records. Usage: SeedGenerator DIR
// (one folder per target is made below DIR).
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/HP.h"
#include "future/CFutureApiImp.h"
#include "kit/MessageBuilder.h"
#include "market/CMarketApiImp.h"
#include "stock/CStockApiImp.h"

using namespace MessageBuilder;

namespace {

// Root folder taken from argv[1] in main before any Write or WriteDictionary call; every output
// path is built by appending to it.
std::string g_strRoot;

// Makes DIR/target and writes each seed to its own file in binary mode, so NUL and high bytes
// survive. The mkdir result is not checked, so an existing folder is reused and its same-named
// files are overwritten. A seed whose file cannot be opened is skipped without notice.
void Write(const std::string& target, const std::vector<std::string>& seeds) {
    const std::string dir = g_strRoot + "/" + target;
    mkdir(dir.c_str(), 0755);
    for (size_t i = 0; i < seeds.size(); ++i) {
        // Files are named by index: the third seed becomes seed-2.
        const std::string path = dir + "/seed-" + std::to_string(i);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(seeds[i].data(), 1, seeds[i].size(), f);
            std::fclose(f);
        }
    }
    // Reports seeds.size(), which still counts any seed whose file could not be opened.
    std::printf("%-16s %zu seeds\n", target.c_str(), seeds.size());
}

// A libFuzzer dictionary next to the target's seed folder: one quoted token per line.
void WriteDictionary(const std::string& target, const std::vector<std::string>& tokens) {
    // The dictionary lies beside the seed folder as DIR/target.dict and is opened in text mode.
    if (FILE* f = std::fopen((g_strRoot + "/" + target + ".dict").c_str(), "w")) {
        for (const std::string& token : tokens) {
            std::fputc('"', f);
            for (unsigned char c : token) {
                // Control bytes, bytes from 0x7f up, the quote and the backslash are written as
                // \xNN. For example, the token "\n" is written as "\x0a" and a NUL as "\x00", so
                // each token stays on one quoted line.
                if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\')
                    std::fprintf(f, "\\x%02x", c);
                else
                    std::fputc(c, f);
            }
            std::fputs("\"\n", f);
        }
        std::fclose(f);
    }
}

// K is deduced from the array, and Row needs a `code` member that a std::string can be built from.
template <class Row, size_t K>
std::vector<std::string> CodeTokens(const Row (&table)[K]) {
    // Separators and the empty head shared by every dispatch dictionary.
    std::vector<std::string> tokens = {"@", "&", "^", "@@@@@@@@@@&", "\n"};
    // Each command code is followed by the field separator, as the raw frames in main begin.
    for (const Row& row : table) tokens.push_back(std::string(row.code) + "@");
    return tokens;
}

// A record of `count` items with values of the kinds the answers carry (texts, integers, decimals).
std::string RecordOf(size_t count, size_t salt) {
    // Ten values cycled in order; the empty entry yields an empty item between two '@'.
    static const char* const kValues[] = {"ABC", "1", "2.5", "", "HKEX", "100", "-3", "0.125", "20260102", "Y"};
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i != 0) out += '@';
        // The index is (i + salt) % 10. For example, count 3 with salt 2 picks entries 2, 3 and 4,
        // giving "2.5@@HKEX"; count 0 gives an empty string.
        out += kValues[(i + salt) % (sizeof kValues / sizeof kValues[0])];
    }
    return out;
}

// Puts newlines only between messages: no trailing newline, one message is unchanged, and an empty
// list gives "".
std::string Join(const std::vector<std::string>& messages) {
    std::string out;
    for (size_t i = 0; i < messages.size(); ++i) {
        if (i != 0) out += '\n';
        out += messages[i];
    }
    return out;
}

// Answers to every code of a dispatch table: records long enough for any record type, a short
// one, several records, an error code, a compressed body, an empty body.
template <class Row, size_t K>
std::vector<std::string> TradingSeeds(const Row (&table)[K]) {
    std::vector<std::string> seeds;
    for (const Row& row : table) {
        const std::string code = row.code;
        // The salt is the code's length, so codes of different lengths start the value cycle at
        // different places.
        const std::string full = RecordOf(50, code.size());
        seeds.push_back(Join({Answer(code, 7, "0", full)}));
        // Three records in one body, of 50, 1 and 24 items.
        seeds.push_back(Join({Answer(code, 8, "0", Records({full, RecordOf(1, 0), RecordOf(24, 3)}))}));
        // A "10001" answer followed by an empty-bodied one, both in the same input.
        seeds.push_back(Join({Answer(code, 9, "10001", full), Answer(code, 10, "0", {})}));
        // The trailing "2" is passed here and in main only together with CompressedBody bodies.
        seeds.push_back(Join({Answer(code, 11, "0", CompressedBody(Records({full, full})), "2")}));
    }
    // A login asking for verification, a kick-out and a heartbeat answer in one input.
    seeds.push_back(Join({Answer("LOGINHK1", 1, "0", RecordOf(12, 0) + "@1@1"), Answer("LOGIN002", 2, "0", {}),
                          Answer("TEST0001", 0, "0", {})}));
    // A key exchange with a public key of the right sizes (128-byte modulus, 3-byte exponent).
    std::string modulus(128, '\0');
    // The char cast keeps the low byte of each product. For example, i = 0 gives 157 * 7 = 1099,
    // which becomes 75 (0x4b).
    for (size_t i = 0; i < modulus.size(); ++i) modulus[i] = static_cast<char>(0x9d * (i + 7));
    // Both end bytes overwrite what the loop put there.
    modulus[0] = static_cast<char>(0xc3);
    modulus[127] = static_cast<char>(0x35);
    const std::string modulusText =
        HP::EncodeBase64(reinterpret_cast<const unsigned char*>(modulus.data()), modulus.size());
    // The eleventh field, "12", is the id that the first REPLY_SEND_KEY answer repeats; the
    // request lambda in main also puts the id in that position.
    seeds.push_back(Join({Message({"REPLY_PUBLIC_KEY", modulusText, "AQAB", "", "0", "", "", "", "", "", "12"}),
                          Answer("REPLY_SEND_KEY", 12, "0", {}), Answer("REPLY_SEND_KEY", 13, "10001", {})}));
    // The result holds four seeds per table row plus these two.
    return seeds;
}

// Items are i * 3 + 1. For example, count 3 gives "1@4@7".
std::string Quote(size_t count, char shape, bool depth) {
    std::vector<std::string> items;
    for (size_t i = 0; i < count; ++i) items.push_back(std::to_string(i * 3 + 1));
    // Item 12 becomes "12,1,2,...,20" only when depth is asked for and there are at least 13
    // items; otherwise depth is ignored.
    if (depth && count > 12) {
        std::string d = "12";
        for (int i = 1; i <= 20; ++i) d += "," + std::to_string(i);
        items[12] = d;
    }
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) text += (i != 0 ? "@" : "") + items[i];
    // The shape letter follows the last item with no separator, so Quote(3, 'Y', false) is
    // "1@4@7Y".
    return text + shape;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument is required; otherwise the program prints usage and exits with status
    // 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    g_strRoot = argv[1];
    mkdir(g_strRoot.c_str(), 0755);

    // The body is the same permission text as the first "permissions" seed.
    const std::string login = Answer("LOGINHK1", 3, "0", "stock|OK;derivate|BAD_USER");
    const std::string quote = Answer("MARKET01", 0, "0", Quote(42, '1', true));

    // Frame scanner: two chunking bytes, then frames with stray bytes, a zero length and a bad end.
    Write("frame_scanner", {std::string("\x01\x02", 2) + Frame(login) + Frame(quote),
                            std::string("\x07\x00", 2) + "xx{" + Frame("a") + "{(len=0)" + Frame(login),
                            std::string("\x33\x44", 2) + "{(len=3)abcX}" + Frame(quote) + "{(len=12"});

    // Inbound pipeline: the mode byte, then what the mode makes of the rest.
    const std::string entries = BatchEntries({login, quote, "GETTTIME@@@@@@@@@@&"});
    // The third seed follows the batch entries with LengthBytes(0) and then the login.
    Write("inbound",
          {std::string(1, '\0') + login, std::string(1, '\1') + entries,
           std::string(1, '\1') + entries + LengthBytes(0) + login, std::string(1, '\0') + BatchPayload(entries),
           std::string(1, '\3') + login, std::string(1, '\4') + login + "\n" + quote + "\n"});

    WriteDictionary("frame_scanner", {"{(len=", ")", "}", "{(len=0)", "{(len=-1)"});
    WriteDictionary("inbound", {"\x01", "@", "&", "\n", std::string(4, '\0'), "FORCE_LOGOUT"});
    // The dispatch dictionaries take their codes straight from each kind's command table.
    WriteDictionary("stock_dispatch", CodeTokens(CStockApiImp::kCommands));
    WriteDictionary("future_dispatch", CodeTokens(CFutureApiImp::kCommands));
    std::vector<std::string> marketTokens = CodeTokens(CMarketApiImp::kCommands);
    // Market answers also carry the permission text, so its tokens are added.
    marketTokens.insert(marketTokens.end(), {"stock|", "derivate|", "BAD_USER", ";", ","});
    WriteDictionary("market_dispatch", marketTokens);
    WriteDictionary("quote_parser", {"@", ",", "Y", "M", "D", "@@@@@@@@@@"});
    WriteDictionary("permissions", {"stock|", "derivate|", "BAD_USER", ";", "|"});
    WriteDictionary("records", {"@", ":", "^", "@@@@@@@@@@"});

    Write("stock_dispatch", TradingSeeds(CStockApiImp::kCommands));
    Write("future_dispatch", TradingSeeds(CFutureApiImp::kCommands));

    // Beyond the table seeds, one input mixes quotes of shapes 1, Y and M, a compressed quote,
    // "M2" and "B" answers, and a refused login.
    std::vector<std::string> market = TradingSeeds(CMarketApiImp::kCommands);
    market.push_back(Join({login, quote, Answer("MARKET01", 1, "0", Quote(10, 'Y', false)),
                           Answer("MARKET01", 2, "0", Quote(5, 'M', false)),
                           Answer("MARKET01", 3, "0", CompressedBody(Quote(32, '1', false)), "2"),
                           Answer("M2", 4, "0", "20260102:20260105@x"), Answer("B", 5, "0", "1234@5678^9"),
                           Answer("LOGINHK1", 6, "10001", "stock|BAD_USER")}));
    Write("market_dispatch", market);

    Write("quote_parser", {Quote(42, '1', true), Quote(32, 'S', false), Quote(9, 'Y', false), Quote(10, 'Y', false),
                           Quote(5, 'M', false), Quote(40, 'D', false)});
    // Covers a repeated key, a lower-case value, an unknown key, a pair without '|', and an empty
    // value.
    Write("permissions", {"stock|OK;derivate|BAD_USER", "derivate|BAD_USER;stock|bad_user;x|y;novalue", "stock|"});

    std::vector<std::string> records;
    // Kind bytes 0 to 56 each get a record of kind % 50 + 1 items plus a colon-pair record. For
    // example, kind 3 gets the byte 0x03 followed by "@HKEX@100@-3".
    for (size_t kind = 0; kind < 57; ++kind) {
        records.push_back(std::string(1, static_cast<char>(kind)) + RecordOf(kind % 50 + 1, kind));
        records.push_back(std::string(1, static_cast<char>(kind)) + "20260102:20260105@x");
    }
    Write("records", records);

    // Message grammar: the options byte (bit 0 list, bit 1 compress here, bit 2 small buffers).
    const std::string answer = Answer("AccoStLs", 5, "0", Records({RecordOf(5, 0), RecordOf(1, 0), RecordOf(3, 2)}));
    // Option bytes 1, 0, 3 and 5 apply to the same three-record answer, followed by a compressed
    // body and an empty body.
    Write("message_grammar", {std::string(1, '\1') + answer, std::string(1, '\0') + answer,
                              std::string(1, '\3') + answer, std::string(1, '\5') + answer,
                              std::string(1, '\1') + Answer("AccoStLs", 6, "0", CompressedBody(RecordOf(7, 1)), "2"),
                              std::string(1, '\1') + Answer("AccoStLs", 7, "0", {}, "1")});
    WriteDictionary("message_grammar", {"@", "&", "^", "@@@@@@@@@@&", "@@@@@@@@@2@"});

    // The simulator's input: the options byte (bits 0-1 the kind, 2 compress, 3 encrypted trading,
    // 4 strict, 5 quotes), the chunking byte, then what a client sends: a session of each kind.
    auto request = [](const std::string& code, const std::string& local, const std::string& system,
                      const std::string& exchange, int id, const std::string& body) {
        // Fields in order: code, local number, system number, two empty fields, "DEMO001",
        // exchange, an empty field, "demo", an empty field, and the id; the body follows.
        return Frame(
            Message({code, local, system, "", "", "DEMO001", exchange, "", "demo", "", std::to_string(id)}, body));
    };
    // Stock session: login, two orders, then a modify and a cancel that both name system number
    // S000001, list queries, verification, a password change and logout.
    std::string stock = request("LOGINHK1", "", "", "", 1, "demo@demo123@@@");
    stock += request("OrdeStHK", "L1", "", "HKEX", 2, "@@@@@HKEX@00700@B@381@200@@L@@@@@@@@");
    stock += request("OrdeStHK", "L2", "", "HKEX", 3, "@@@@@HKEX@00700@S@379@100@@M@@@@@@@@");
    stock += request("ModiStHK", "L1", "S000001", "HKEX", 4, "@@@@@@@@382@300");
    stock += request("CancStHK", "L1", "S000001", "HKEX", 5, "");
    for (const char* code : {"OrdeStLs", "FillStLs", "AccoStLs", "HoldStLs", "UptiStLs", "ExchStLs", "CRNYLIST",
                             "GETVER01", "ContStLs", "VfQuList", "RequVfCd", "GETTTIME"})
        stock += request(code, "", "", "HKEX", 6, "HKEX");
    stock += request("SetVeriQA", "", "", "", 7, "1@Porto@2@Lisbon");
    stock += request("SfVerify", "", "", "", 8, "2@Lisbon");
    stock += request("MODIFYPW", "", "", "", 9, "@demo123@demo456");
    stock += request("UNLOGIN1", "", "", "", 10, "");
    // Futures session with the same shape: login, order, modify and cancel on F000001, queries, a
    // contract search and a strategy query.
    std::string future = request("LOGIN001", "", "", "", 1, "demo@demo123@@@");
    future += request("ORDER001", "F1", "", "HKEX", 2, "@@@@@HKEX@HSI2612@B@18010@2@@L@@@@@@@@");
    future += request("MODIFY01", "F1", "F000001", "HKEX", 3, "@@@@@@@@18020@4");
    future += request("CANCEL01", "F1", "F000001", "HKEX", 4, "");
    for (const char* code : {"ORDERLST", "FILLLIST", "DEPOSTAT", "OPENDETL", "SEARCHHT", "EXCHANGE", "GetComdy",
                             "GETETIME", "GETCTIME", "GETSTRLS", "TEST001"})
        future += request(code, "", "", "HKEX", 5, "");
    future += request("CONTRACT", "", "", "", 6, "HKEX@@HSI@@@@F");
    future += request("GETSTRDL", "", "", "", 7, "@@@@@@@HSI-SPREAD");
    // Written as raw frames: a key request, a login, then MARKET01 lines that differ in their
    // fourth field (+, +T, -, --) and a broker request.
    std::string session = Frame("REQ_PUBLIC_KEY@@@@@@@@@@1&");
    session += Frame(Message({"LOGINHK1", "", "", "", "", "", "", "", "", "", "2"}, "demo@demo123@@@@@DEMO"));
    session += Frame("MARKET01@@S@+@@@&HKEX,00700;NASD,AAPL");
    session += Frame("MARKET01@@D@+T@@@&HKEX,HSI2612");
    session += Frame("MARKET01@@S@-@@@&NASD,AAPL");
    session += Frame(Message({"BROKER", "", "", "", "", "", "", "", "", "", "3"}, "HKEX,00700"));
    session += Frame("MARKET01@@S@--@@@&");
    // Put only in front of the 0x28 stock seed, which is the one options byte with bit 3 set.
    const std::string sendKey = Frame(std::string(128, '\x5a'));
    // Bits 0-1 of the options bytes give kind 0 for the stock stream, 1 for futures and 2 for the
    // quote session. For example, 0x35 is kind 1 with bits 2, 4 and 5 set.
    Write("sim_input", {std::string("\x00\x01", 2) + stock, std::string("\x04\x02", 2) + stock,
                        std::string("\x28\x03", 2) + sendKey + stock, std::string("\x01\x04", 2) + future,
                        std::string("\x35\x05", 2) + future, std::string("\x22\x06", 2) + session,
                        std::string("\x26\x07", 2) + session + "{(len=9)" + "{(len=2)x"});
    std::vector<std::string> simTokens = {"{(len=", ")", "}", "@", "&", "@@@@@@@@@@", "demo@demo123", ";", ","};
    for (const char* code : {"LOGINHK1", "LOGIN001", "OrdeStHK", "ORDER001", "MARKET01", "REQ_PUBLIC_KEY", "SEND_KEY",
                             "UNLOGIN1", "SfVerify", "MODIFYPW", "HKEX,00700", "HSI2612"})
        simTokens.push_back(code);
    WriteDictionary("sim_input", simTokens);

    // Inflation: a room byte (odd: the 64 KiB batch room), then raw DEFLATE streams: batches and
    // bodies with dynamic codes, fixed codes, a stored block, several blocks, one cut short, and a
    // fixed block with the length symbol 286 (which libdeflate reads and zlib refuses).
    std::vector<std::string> quotes;
    // The appended index keeps the 100 batched quote answers distinct from one another.
    for (size_t i = 0; i < 100; ++i) quotes.push_back(Answer("MARKET01", 0, "0", Quote(42, '1', true)) + std::to_string(i));
    const std::string batch = BatchEntries(quotes);
    std::string many;
    // Numbers i * 7919 % 10007 joined by '@'. For example, i = 2 gives 15838 - 10007 = 5831.
    for (size_t i = 0; i < 3000; ++i) many += std::to_string(i * 7919 % 10007) + "@";
    // Four raw bytes, used as they are without Deflate.
    const std::string symbol286("\x4b\x1c\x03\x00", 4);
    // Every room byte here is odd. The second Deflate argument varies between seeds, one stream is
    // cut to 40 bytes, and one stream compresses an empty input.
    Write("inflate", {std::string(1, '\x01') + Deflate(batch), std::string(1, '\x21') + Deflate(quote, 9),
                      std::string(1, '\x01') + Deflate(batch, 1), std::string(1, '\x7f') + Deflate(many, 6),
                      std::string(1, '\x01') + Deflate(many + many + many, 1), std::string(1, '\x01') + Deflate("", 0),
                      std::string(1, '\x01') + Deflate(batch).substr(0, 40), std::string(1, '\x05') + symbol286});
    WriteDictionary("inflate", {std::string("\x05", 1), std::string("\x04", 1), std::string("\x03", 1),
                                std::string("\xff\xff", 2), std::string("\x00\x00\xff\xff", 4)});

    // Recordings: whole, cut short, with CRLF line endings, a NUL byte, a length too large.
    const std::string format = "QUINTARA-MARKET-RECORDING 1\n";
    // Each entry is a header "first-field length" followed by the payload and a newline.
    // "HKEX@00700@Y" is 12 bytes, and length 3 covers "a\nb" including its inner newline.
    const std::string whole = format + "1700000000000000 12\nHKEX@00700@Y\n1700000000000001 0\n\n0017 3\na\nb\n";
    // Variants: cut 3 bytes short, CRLF endings, a NUL inside the 4-byte payload "ab\0c", a
    // declared length far above the 2 bytes present, and a header with 2 in place of 1.
    Write("recording_reader", {whole, whole.substr(0, whole.size() - 3), format + "1 3\r\nabc\r\n",
                               format + "1 4\nab" + std::string(1, '\0') + "c\n", format + "1 4194177\nxy\n",
                               "QUINTARA-MARKET-RECORDING 2\n1 1\nx\n"});
    // 4194176 and 4194177 are the adjacent lengths around the large seed above.
    WriteDictionary("recording_reader", {format, " ", "\n", "\r\n", "4194176", "4194177", "9999999999"});
    // The exit status is 0 even when some files could not be written.
    return 0;
}
