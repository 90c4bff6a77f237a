// Parameter file export and import (161121) against the simulated device's parameter file
// transfers (415 and 414, each on a link of its own): the file holds exactly the backup's data
// part, failed exports leave no file and spoil no older one, and imports send the file whole
// or nothing at all.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "CVNDevice.h"
#include "WrapperTestSupport.h"
#include "json_read.h"
#include "param_registry.h"
#include "params/CGetSetParam.h"
#include "vn_sdk_wrapper.h"

namespace {

// The most data bytes one parameter block can carry; a file one byte longer is refused on import.
constexpr std::size_t kMaxData = CGetSetParam::kDataBytes;

// Bytes follow i * 7 + seed modulo 256, so Pattern(3, 3) is 3, 10, 17. As 7 is odd, the values
// repeat only after 256 bytes, and shifted or cut data do not match.
std::vector<uint8_t> Pattern(std::size_t size, uint8_t seed)
{
    std::vector<uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i) out[i] = uint8_t(i * 7 + seed);
    return out;
}

// Tells whether something is there under the path, which may be a folder as well as a file.
bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so compare with
// non-empty data or ask Exists when the difference matters. The stream buffer iterators keep
// whitespace bytes that formatted reading would skip.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held before. The stream closes on return, so the bytes are written out
// before the page opens the file.
void WriteFile(const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// Serves both directions, but filePath differs: an export takes the folder and adds the name,
// while an import takes the path of the file itself and uses fileName as the name sent to the
// device.
std::string FileRequest(const std::string& path, const std::string& name)
{
    Json::Value request(Json::objectValue);
    request["filePath"] = path;
    request["fileName"] = name;
    return vnwrap::write_json(request);
}

class ParamFile : public wraptest::LoggedInTest {
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder. A
        // leftover folder with the same id is removed before the new one is made.
        folder = std::string(VN_TEST_BINARY_DIR) + "/param-file-test-" + std::to_string(getpid());
        ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    // Wraps the file request as a string inside the query's data. The answer is copied out on
    // failure too, because a failed export can leave its reason in the buffer beside the -1.
    int Export(const std::string& data, std::string* answer = nullptr)
    {
        Json::Value request(Json::objectValue);
        request["message"] = CGetSetParam::kMessage;
        request["type"] = 900;
        request["data"] = data;
        std::vector<char> buffer(256, '\0');
        const int result =
            vn_query_param(device.handle, vnwrap::write_json(request).c_str(), buffer.data(), int(buffer.size()));
        if (answer != nullptr) *answer = buffer.data();
        return result;
    }
    int Import(const std::string& text)
    {
        return vn_set_param(device.handle, R"({"message":161121,"type":2000})", text.c_str());
    }
    // The page's own result of an import.
    int PageImport(const std::string& text)
    {
        int result = -100;
        EXPECT_TRUE(vnwrap::with_param_page(CGetSetParam::kMessage, [&](CParamBase& page) {
            page.set_device(CVNDevice::get_device(device.handle));
            result = page.SaveAll(text);
        }));
        return result;
    }
    std::size_t Sent(uint16_t type) const { return sim->Requests(type).size(); }

    std::string folder;
};

TEST_F(ParamFile, ExportWritesOnlyTheDataPartToFolderSlashName)
{
    const std::vector<uint8_t> data = Pattern(1000, 3);
    sim->ParamFile().SetBackup(data, "device.cfg");
    std::string answer;
    EXPECT_EQ(Export(FileRequest(folder, "p.bin"), &answer), 0);
    EXPECT_EQ(answer, "suc");
    EXPECT_EQ(ReadFile(folder + "/p.bin"), data) << "the 40-byte head is not written";
    EXPECT_FALSE(Exists(folder + "/p.bin.part"));

    // An empty name is "/ipcParamPage" after the separator: a doubled one, the same folder.
    EXPECT_EQ(Export(FileRequest(folder, "")), 0);
    EXPECT_EQ(ReadFile(folder + "/ipcParamPage"), data);

    // The largest backup a block can hold must come through whole, with no byte lost at the end.
    const std::vector<uint8_t> full = Pattern(kMaxData, 9);
    sim->ParamFile().SetBackup(full);
    EXPECT_EQ(Export(FileRequest(folder, "full.bin")), 0);
    EXPECT_EQ(ReadFile(folder + "/full.bin"), full);
    EXPECT_EQ(Sent(415), 3u);
}

TEST_F(ParamFile, AFailedExportLeavesNoFileAndKeepsAnOlderOne)
{
    const std::vector<uint8_t> older = Pattern(50, 1);
    WriteFile(folder + "/old.bin", older);
    ASSERT_EQ(mkdir((folder + "/dir.bin").c_str(), 0755), 0);
    // A backup starts with a 40-byte head whose byte 4 begins the data length, low byte first.
    // This one is a head alone that claims 200 bytes.
    std::vector<uint8_t> shortBackup(40, 0);
    shortBackup[4] = 200;  // names 200 data bytes, none came
    struct Case {
        const char* name;
        std::string request;
        std::string target;
        int ack;                   // -1: backup as set
        std::vector<uint8_t> raw;  // the export answer's body
        int result;
        bool sent;
        std::string reason;  // what the failure says beside its -1, as JSON text
    };
    // A usable backup of 50 bytes: the total 50 in bytes 0 to 3, the data length 10 in bytes 4 to
    // 7, both low byte first, and ten data bytes of 5 after the 40-byte head.
    const std::vector<uint8_t> good = [] {
        std::vector<uint8_t> b(40 + 10, 5);
        b[0] = 50, b[1] = b[2] = b[3] = 0, b[4] = 10, b[5] = b[6] = b[7] = 0;
        return b;
    }();
    // Status 50 is the refusal for lack of rights and becomes -18; another status such as 7
    // becomes -1. Requests with a bad path or bad JSON fail before anything is sent, while file
    // errors show only after the backup has come, so those cases count as sent.
    const Case cases[] = {
        {"no right", FileRequest(folder, "old.bin"), "old.bin", 50, good, -18, true, ""},
        {"other refusal", FileRequest(folder, "old.bin"), "old.bin", 7, good, -1, true, ""},
        {"no backup came", FileRequest(folder, "old.bin"), "old.bin", -1, {}, -1, true, R"({"Export":"empty"})"},
        {"backup shorter than it says", FileRequest(folder, "old.bin"), "old.bin", -1, shortBackup, -1, true,
         R"({"Bytes":40,"Export":"unusable"})"},
        {"backup shorter than its head", FileRequest(folder, "old.bin"), "old.bin", -1, {1, 2, 3}, -1, true,
         R"({"Bytes":3,"Export":"unusable"})"},
        {"folder missing", FileRequest(folder + "/none", "x.bin"), "none/x.bin", -1, good, -1, true,
         R"({"Error":"No such file or directory","Export":"unwritten","File":"x.bin"})"},
        {"target is a folder", FileRequest(folder, "dir.bin"), "dir.bin", -1, good, -1, true,
         R"({"Error":"Is a directory","Export":"unwritten","File":"dir.bin"})"},
        {"empty path", FileRequest("", "old.bin"), "old.bin", -1, good, -1, false, ""},
        {"not JSON", "{\"filePath\":", "old.bin", -1, good, -1, false, ""},
        {"path not text", R"({"filePath":5,"fileName":"old.bin"})", "old.bin", -1, good, -1, false, ""},
        {"inner NUL", std::string(R"({"filePath":")") + folder + R"(\u0000x","fileName":"old.bin"})", "old.bin", -1,
         good, -1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->ParamFile().SetRawBackup(c.raw);
        // A case with -1 lets the device accept with status 0, so the failure must come from the
        // backup or the target.
        sim->ParamFile().SetExportAck(c.ack < 0 ? 0 : uint16_t(c.ack));
        const std::size_t before = Sent(415);
        std::string answer;
        EXPECT_EQ(Export(c.request, &answer), c.result);
        if (c.reason.empty()) {
            EXPECT_EQ(answer, "") << "nothing to say";
        } else {
            Json::Value said;
            Json::Value expected;
            ASSERT_TRUE(vnwrap::parse_object(answer.c_str(), said)) << answer;
            ASSERT_TRUE(vnwrap::parse_object(c.reason.c_str(), expected));
            // Both sides are compared as parsed objects, so neither key order nor spacing in the
            // answer matters.
            EXPECT_EQ(said, expected) << "why it failed: " << answer;
        }
        EXPECT_EQ(Sent(415), before + (c.sent ? 1 : 0));
        EXPECT_FALSE(Exists(folder + "/" + c.target + ".part"));
        // Checked after each case, including those with another target, so no failure on the way
        // may touch the older file.
        EXPECT_EQ(ReadFile(folder + "/old.bin"), older) << "an older file is not spoiled";
    }
    // A missing folder is reported and not created by the export.
    EXPECT_FALSE(Exists(folder + "/none"));
    struct stat info {};
    ASSERT_EQ(stat((folder + "/dir.bin").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(ParamFile, ImportSendsAFileOfAtMostTheBlocksDataWholeAndNothingElse)
{
    const std::vector<uint8_t> full = Pattern(kMaxData, 4);
    WriteFile(folder + "/full.bin", full);
    EXPECT_EQ(Import(FileRequest(folder + "/full.bin", "full.bin")), 0);
    auto imports = sim->ParamFile().Imports();
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0].name, "full.bin");
    EXPECT_EQ(imports[0].data, full);
    const auto sent = sim->Requests(414);
    // One import counts as two messages of type 414, an 8-byte request and then the block, tied
    // together by the same sequence number.
    ASSERT_EQ(sent.size(), 2u) << "the request, then the block under its head";
    EXPECT_EQ(sent[0].body.size(), 8u);
    EXPECT_EQ(sent[1].body.size(), std::size_t(CGetSetParam::kBlockBytes));
    EXPECT_EQ(sent[1].head.seq, sent[0].head.seq);

    std::vector<uint8_t> over = full;
    over.push_back(1);
    WriteFile(folder + "/over.bin", over);
    const std::string name40(40, 'n');
    struct Case {
        const char* name;
        std::string text;
    };
    // "/dev/zero" opens and delivers bytes without end, so the reader has to stop by its own limit
    // and cannot rely on reaching the end of the file.
    const Case refused[] = {
        {"one byte more", FileRequest(folder + "/over.bin", "over.bin")},
        {"cannot be opened", FileRequest(folder + "/missing.bin", "missing.bin")},
        {"a folder", FileRequest(folder, "folder")},
        {"a device without end", FileRequest("/dev/zero", "zero")},
        {"null", "null"},
        {"not JSON", "{\"filePath\":"},
        {"name not text", R"({"filePath":"/dev/null","fileName":7})"},
        {"path not text", R"({"filePath":[],"fileName":"x"})"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // The same text goes through the page and then through the wrapper, so both must refuse
        // it. The count of 2 is what the first import sent.
        EXPECT_EQ(PageImport(c.text), CParamBase::kSaveFailed);
        EXPECT_EQ(Import(c.text), -1);
        EXPECT_EQ(Sent(414), 2u) << "nothing sent";
    }
    // The block is what it was: an import with an empty name sends it again unchanged.
    EXPECT_EQ(Import(FileRequest("", "")), 0);
    imports = sim->ParamFile().Imports();
    ASSERT_EQ(imports.size(), 2u);
    EXPECT_EQ(imports[1].name, "full.bin");
    EXPECT_EQ(imports[1].data, full);

    // Ten bytes follow a full block, so the data left over from the longer file must not be sent
    // along with them.
    const std::vector<uint8_t> small = Pattern(10, 8);
    WriteFile(folder + "/small.bin", small);
    EXPECT_EQ(Import(FileRequest(folder + "/small.bin", name40)), 0);
    // An empty file is a valid import and reaches the device with no data; it is not taken for a
    // failed read.
    WriteFile(folder + "/empty.bin", {});
    EXPECT_EQ(Import(FileRequest(folder + "/empty.bin", "empty")), 0);
    imports = sim->ParamFile().Imports();
    ASSERT_EQ(imports.size(), 4u);
    EXPECT_EQ(imports[2].name, name40.substr(0, 31)) << "31 bytes and a NUL";
    EXPECT_EQ(imports[2].data, small) << "nothing of the longer file before it";
    EXPECT_TRUE(imports[3].data.empty());
}

TEST_F(ParamFile, AnExportedBackupGoesBackUnchangedAndRefusalsAreReported)
{
    const std::vector<uint8_t> data = Pattern(333, 2);
    sim->ParamFile().SetBackup(data, "dev");
    ASSERT_EQ(Export(FileRequest(folder, "b.bin")), 0);
    // The export has left the backup in the page's block together with the device's own name for
    // it, so this import sends "dev" and not "b.bin", although a path is given.
    EXPECT_EQ(Import(FileRequest(folder + "/b.bin", "")), 0) << "no name: the held block, the file unread";
    auto imports = sim->ParamFile().Imports();
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0].name, "dev");
    EXPECT_EQ(imports[0].data, data);

    // Status 50 means no right here as it does for an export, and 9 stands for another refusal.
    // The held block is still there, so the empty request gets as far as the device and is refused
    // there.
    sim->ParamFile().SetImportAck(50);
    EXPECT_EQ(PageImport(FileRequest("", "")), CParamBase::kSaveNoRight);
    EXPECT_EQ(Import(FileRequest("", "")), -18);
    sim->ParamFile().SetImportAck(9);
    EXPECT_EQ(PageImport(FileRequest("", "")), CParamBase::kSaveFailed);
    // The simulator keeps accepted imports alone, so the refused ones do not add to the count.
    EXPECT_EQ(sim->ParamFile().Imports().size(), 1u);
}

}  // namespace
