# The spreadsheet document, read back with an independent reader.
vn_add_gtest(test_core_xlsx_document SOURCES ${CMAKE_CURRENT_LIST_DIR}/XlsxDocumentTest.cpp LIBS vn_client_core
             LABELS core)
