# The solution viewers (zoomable movie and picture, drawn-lesson player, full-screen video), part of zeq_core.
set(ZEQ_MEDIA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/app/controls/media)
target_sources(zeq_core PRIVATE
    ${ZEQ_MEDIA_DIR}/MediaViewers.h ${ZEQ_MEDIA_DIR}/MediaViewers.cpp
    ${ZEQ_MEDIA_DIR}/OverlayView.h ${ZEQ_MEDIA_DIR}/OverlayView.cpp
    ${ZEQ_MEDIA_DIR}/ZoomTransform.h ${ZEQ_MEDIA_DIR}/ZoomTransform.cpp
    ${ZEQ_MEDIA_DIR}/PanelSWF.h ${ZEQ_MEDIA_DIR}/PanelSWF.cpp
    ${ZEQ_MEDIA_DIR}/ZoomViewer.h ${ZEQ_MEDIA_DIR}/ZoomViewer.cpp
    ${ZEQ_MEDIA_DIR}/JynSWF.h ${ZEQ_MEDIA_DIR}/JynImageLoader.h
    ${ZEQ_MEDIA_DIR}/PanelVelmorVideo.h ${ZEQ_MEDIA_DIR}/PanelVelmorVideo.cpp
    ${ZEQ_MEDIA_DIR}/JynVelmorVideoPlayer.h ${ZEQ_MEDIA_DIR}/JynVelmorVideoPlayer.cpp
    ${ZEQ_MEDIA_DIR}/NativeVideoPlayer.h ${ZEQ_MEDIA_DIR}/NativeVideoPlayer.cpp
)
target_include_directories(zeq_core PRIVATE ${ZEQ_MEDIA_DIR})
target_link_libraries(zeq_core PUBLIC zeq_replay zeq_net)
set_source_files_properties(
    app/controls/media/ZoomViewer.qml PROPERTIES QT_QML_SOURCE_TYPENAME ZoomViewerView)
set_source_files_properties(
    app/controls/media/JynVelmorVideoPlayer.qml PROPERTIES QT_QML_SOURCE_TYPENAME JynVelmorVideoPlayerView)
set_source_files_properties(
    app/controls/media/NativeVideoPlayer.qml PROPERTIES QT_QML_SOURCE_TYPENAME NativeVideoPlayerView)
qt_target_qml_sources(zeq_core
    QML_FILES
        app/controls/media/ZoomViewer.qml
        app/controls/media/JynVelmorVideoPlayer.qml
        app/controls/media/NativeVideoPlayer.qml
)
