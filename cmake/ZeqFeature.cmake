# A QML module of a static library, built without a plugin: the engine then has no static plugins to
# read the metadata of at each import it resolves, and registers the module's types when it is first
# imported. The registration lives in an object of the library that nothing refers to, which the
# linker would leave out; every executable that links the library keeps it by its function's name.
function(zeq_keep_qml_registration target uri)
    string(REPLACE "." "_" function "qml_register_types_${uri}")
    string(LENGTH "${function}" length)
    target_link_options(${target} INTERFACE "LINKER:--undefined=_Z${length}${function}v")
endfunction()

# A feature of the app: one static library with its QML module (views, pop-ups, panels).
#
#   zeq_add_feature(TARGET zeq_account URI Zeq.Account SOURCES ... QML_FILES ... LIBS ... QML_DEPENDENCIES ...)
#
# Its QML files land at qrc:/<URI as a path>/<file> (qrc:/Zeq/Account/ScreenIntro.qml). A view whose file
# name is that of the C++ type it draws (ScreenIntro.qml beside ScreenIntro.h) gets the QML type name
# <name>View, so that the C++ name stays unambiguous. LIBS are the targets it may include from; the
# layering test (tests/layering) checks that its sources include nothing else of the app.
function(zeq_add_feature)
    cmake_parse_arguments(F "" "TARGET;URI" "SOURCES;QML_FILES;LIBS;QML_DEPENDENCIES" ${ARGN})
    foreach(qml ${F_QML_FILES})
        get_filename_component(name ${qml} NAME_WE)
        if("${name}.h" IN_LIST F_SOURCES)
            set_source_files_properties(${qml} PROPERTIES QT_QML_SOURCE_TYPENAME ${name}View)
        endif()
    endforeach()
    string(REPLACE "." "/" uri_path ${F_URI})
    qt_add_library(${F_TARGET} STATIC)
    qt_add_qml_module(${F_TARGET}
        URI ${F_URI}
        VERSION 1.0
        RESOURCE_PREFIX /
        OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_path}
        SOURCES ${F_SOURCES}
        QML_FILES ${F_QML_FILES}
        DEPENDENCIES QtQuick ${F_QML_DEPENDENCIES}
        IMPORT_PATH ${CMAKE_BINARY_DIR}/qml
        NO_PLUGIN
    )
    zeq_keep_qml_registration(${F_TARGET} ${F_URI})
    # The QML type registration includes each registered header by its bare name.
    target_include_directories(${F_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${F_TARGET} PUBLIC zeq_options ${F_LIBS})
endfunction()
