// The whole-client program of the face database page: each test starts its own client.

#include <gtest/gtest.h>

#include "LiveClientSupport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
