# SOAP bodies of the SDK and of the camera simulator against the ONVIF standard's schemas,
# validated with libxml2.
find_package(LibXml2 REQUIRED)
vn_add_gtest(vnonvif_soap_schema_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoapSchemaTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoapSchemaSet.cpp LIBS vnonvif_core vn_onvifsim LibXml2::LibXml2)
target_compile_definitions(vnonvif_soap_schema_test PRIVATE
  VN_ONVIF_SCHEMA_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures/onvif-schemas")
