# The local record-file index: day tables, the index manager and the searches, through the
# process's database worker on a temporary copy of the template database.
vn_add_gtest(localrecord_index_tests QT
  SOURCES localrecord/RecordIndexTestSupport.cpp localrecord/DayTablesTest.cpp localrecord/RecordIndexManagerTest.cpp
          localrecord/IndexSearchTest.cpp localrecord/SearchReceiverGoneTest.cpp
          tables/TablesTestSupport.cpp tables/WorkerQueries.cpp
          ${CMAKE_SOURCE_DIR}/tests/client/core/CoreTestSupport.cpp
  LIBS vn_model Qt5::Sql LABELS client TIMEOUT 300)
target_include_directories(localrecord_index_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/localrecord
                           ${CMAKE_CURRENT_SOURCE_DIR}/tables ${CMAKE_SOURCE_DIR}/tests/client/core)
target_compile_definitions(localrecord_index_tests PRIVATE VN_DEFAULT_DB_FILE="${VN_DEFAULT_DB_PATH}")
add_dependencies(localrecord_index_tests vn_default_db)
vn_add_fuzz_test(localrecord_day_tables_fuzz SOURCES localrecord/FuzzDayTableNames.cpp LIBS vn_model RUNS 20000)
# Which files of a day search exist, from one reading of each folder.
vn_add_gtest(localrecord_folder_listing_tests QT
  SOURCES localrecord/RecordFolderListingTest.cpp
  LIBS vn_model LABELS client)
