// The file wrapper the upgrade session reads its file with.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "VNFile.h"

using vnnet::CVNFile;

TEST(NetVNFile, ReadsSizesAndFailsWithoutAFile)
{
    const std::string path = std::string(VN_TEST_BINARY_DIR) + "/vnfile." + std::to_string(getpid()) + ".bin";
    {
        CVNFile file;
        ASSERT_EQ(file.Create(path.c_str(), false), 0);
        file.Close();
        FILE* raw = std::fopen(path.c_str(), "wb");
        std::fwrite("0123456789", 1, 10, raw);
        std::fclose(raw);
    }
    CVNFile file;
    uint64_t size = 0;
    char data[16] = {};
    EXPECT_NE(file.GetSize(size), 0);
    EXPECT_NE(file.Read(data, 4), 0);
    EXPECT_NE(file.Seek(0, SEEK_SET), 0);
    EXPECT_NE(file.Close(), 0);

    ASSERT_EQ(file.Create(path.c_str(), true), 0);
    ASSERT_EQ(file.Seek(3, SEEK_SET), 0);
    ASSERT_EQ(file.GetSize(size), 0);
    EXPECT_EQ(size, 7u);  // from the position to the end
    ASSERT_EQ(file.Read(data, 4), 0);
    EXPECT_EQ(std::string(data, 4), "3456");
    ASSERT_EQ(file.Read(data, 16), 0);  // the end of the file counts as success
    EXPECT_EQ(file.Create("/nonexistent/dir/file", true) != 0, true);
    std::remove(path.c_str());
}
