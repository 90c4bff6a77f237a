# Unity builds: the sources of a target are compiled in batches, which cuts the compile time of
# a cold build to a fraction (the Qt and GoogleTest headers are read once a batch, not once a
# file). A source that defines a file-local helper, constant or type under the same name as
# another source of its target cannot share a batch with it; it is compiled on its own.
set(VN_UNITY_ALONE
  # In an object of its own, so that a program that makes no face picture links no encoder.
  tests/fixtures/media/FacePicture.cpp
  client/device/IsDigtalChannel.cpp
  client/device/VNDevParamWrap.cpp
  client/model/devicetree/vnDevTableModel.cpp
  client/model/devicetree/vnGroupData.cpp
  client/model/localrecord/VNLocalRecordFileInfoTable.cpp
  client/model/users/VNUserPwdTable.cpp
  client/pages/devicemanagement/VNOnlineDevicesDelegate.cpp
  client/pages/playback/Widget_Playback_Fisheye.cpp
  client/pages/devicemanagement/Widget_Device_Add.cpp
  client/pages/playback/Widget_Playback_TimeCtrl_Popup_Menu.cpp
  client/pages/devicemanagement/widget_device_group.cpp
  client/pages/devicemanagement/widget_device_table.cpp
  client/pages/liveview/AddCruiseTaskDialog.cpp
  client/pages/liveview/PreviewVideo.cpp
  client/pages/liveview/VNPreview.cpp
  client/pages/liveview/VNVideoScreen.cpp
  client/pages/playback/Widget_Playback_TimeCtrl_Popup_Menu.cpp
  client/pages/users/Widget_SuperUser_register.cpp
  client/pages/users/widget_ChangePwd.cpp
  client/sdkwrapper/connection.cpp
  client/sdkwrapper/onvif/onvif_base_instance.cpp
  client/sdkwrapper/onvif/onvif_ptz_control_impl.cpp
  client/sdkwrapper/onvif/onvif_sdk_wrapper.cpp
  client/sdkwrapper/vn_sdk_wrapper.cpp
  client/ui/mainwindow/VNHomepage.cpp
  client/ui/mainwindow/VNTab.cpp
  client/ui/mainwindow/VNWindBase.cpp
  sdk/net/src/DevDownloadRecord.cpp
  sdk/net/src/DevDualtalk.cpp
  sdk/net/src/DevPreview.cpp
  sdk/net/src/DevSession.cpp
  sdk/net/src/DownloadTarget.cpp
  sdk/net/src/ParamRecords.cpp
  sdk/net/src/RecordQuery.cpp
  sdk/net/src/RequestTable.cpp
  sdk/net/src/SrpMath.cpp
  sdk/net/src/VNNetSearchTask.cpp
  sdk/onvif/src/SdpDescription.cpp
  sdk/play/src/decoder/VideoDecodeWrapper.cpp
  sdk/play/src/render/BaseRender.cpp
  sdk/recordfile/src/mp4/mp4_muxer.cpp
  tests/client/model/checks/TreeWideChecksTest.cpp
  tests/client/pages/users/InsecurePasswordTest.cpp
  tests/client/pages/users/PasswordResetTest.cpp
  tests/client/ui/widgets/DialogTitleBarTest.cpp
  tests/fixtures/devsim/SimDownloadHandler.cpp
  tests/fixtures/devsim/SimPlaybackSession.cpp
  tests/fixtures/devsim/SimStream.cpp
  tests/fixtures/devsim/SimUpgradeHandler.cpp
  tests/sdk/net/BadInputTest.cpp
  tests/sdk/net/DevDownloadRecordTest.cpp
  tests/sdk/play/file/LocalFileBadInputTest.cpp
  tests/sdk/play/file/LocalFileConvertTest.cpp
  tests/sdk/play/live/NetStreamBadInputTest.cpp
  tests/sdk/recordfile/AviPlaybackTest.cpp
  tests/sdk/recordfile/AviPowerLossTest.cpp
  tests/sdk/recordfile/Mp4ReaderTest.cpp
  tests/sdk/recordfile/PrivatePowerLossTest.cpp
  tests/sdk/recordfile/PrivateRecordFileReadTest.cpp
)

# The source folders this configuration added (a build without tests adds no test folder).
function(vn_added_source_dirs out dir)
  set(found ${dir})
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    vn_added_source_dirs(below ${child})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Source properties belong to the folder that makes the target: set them in every added folder
# from the file's own up to the top, whichever of them made its target.
function(vn_unity_compile_alone)
  vn_added_source_dirs(added ${CMAKE_SOURCE_DIR})
  foreach(rel ${ARGN})
    set(file ${CMAKE_SOURCE_DIR}/${rel})
    get_filename_component(dir ${file} DIRECTORY)
    set(dirs)
    while(NOT dir STREQUAL CMAKE_SOURCE_DIR AND NOT dir STREQUAL "/")
      if(EXISTS ${dir}/CMakeLists.txt AND dir IN_LIST added)
        list(APPEND dirs ${dir})
      endif()
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    if(dirs)
      set_source_files_properties(${file} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

vn_unity_compile_alone(${VN_UNITY_ALONE})
