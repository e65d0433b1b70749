# Feature plugins: code that needs a heavy Qt module (the web engine, Qt Multimedia) and that the home
# screen never uses.
#
#   zeq_add_feature_plugin(NAME web SOURCES a.h a.cpp ... HOST_LIBS zeq_core ... QT_LIBS Qt6::WebEngineQuick ...)
#
# The sources build once, into the object library zeq_feature_<name>_objects. From those objects come
#   - zeq_feature_<name>: a module that the desktop app loads from ${ZEQ_APP_OUTPUT_DIR}/plugins on
#     first use (FeaturePlugins::entry). It links only QT_LIBS: the app's own symbols (HOST_LIBS give
#     the headers) come from the executable that loads it, which is built with exported symbols;
#   - the phone-shaped executable, which links the same objects and QT_LIBS in (zeq_link_feature_plugins).
# The sources define `extern "C" Q_DECL_EXPORT QObject *zeq_feature_<name>()`.
function(zeq_add_feature_plugin)
    cmake_parse_arguments(P "" "NAME" "SOURCES;HOST_LIBS;QT_LIBS" ${ARGN})
    set(objects zeq_feature_${P_NAME}_objects)
    add_library(${objects} OBJECT ${P_SOURCES})
    set_target_properties(${objects} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # Usage requirements only: an object library links nothing.
    target_link_libraries(${objects} PUBLIC zeq_options ${P_HOST_LIBS} ${P_QT_LIBS})

    add_library(zeq_feature_${P_NAME} MODULE $<TARGET_OBJECTS:${objects}>)
    target_link_libraries(zeq_feature_${P_NAME} PRIVATE ${P_QT_LIBS})
    set_target_properties(zeq_feature_${P_NAME} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${ZEQ_APP_OUTPUT_DIR}/plugins)
    set_property(GLOBAL APPEND PROPERTY ZEQ_FEATURE_PLUGINS ${P_NAME})
    set_property(GLOBAL PROPERTY ZEQ_FEATURE_PLUGIN_QT_LIBS_${P_NAME} ${P_QT_LIBS})
endfunction()

# An executable that loads feature plugins: its symbols are exported for them, and the plugins are
# built with it.
function(zeq_loads_feature_plugins target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    get_property(names GLOBAL PROPERTY ZEQ_FEATURE_PLUGINS)
    foreach(name ${names})
        add_dependencies(${target} zeq_feature_${name})
    endforeach()
endfunction()

# The phone-shaped way: every feature plugin linked into `target` and registered before main.
function(zeq_link_feature_plugins target)
    get_property(names GLOBAL PROPERTY ZEQ_FEATURE_PLUGINS)
    set(declarations "")
    set(registrations "")
    foreach(name ${names})
        get_property(qt_libs GLOBAL PROPERTY ZEQ_FEATURE_PLUGIN_QT_LIBS_${name})
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:zeq_feature_${name}_objects>)
        target_link_libraries(${target} PRIVATE ${qt_libs})
        string(APPEND declarations "extern \"C\" QObject *zeq_feature_${name}();\n")
        string(APPEND registrations "    zeq::platform::FeaturePlugins::registerLinked(QStringLiteral(\"${name}\"), &zeq_feature_${name});\n")
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_linked_plugins.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "// Generated: the feature plugins linked into ${target}.
#include \"plugins/FeaturePlugins.h\"

${declarations}
namespace {
const bool linkedPluginsRegistered = [] {
${registrations}    return true;
}();
} // namespace
")
    target_sources(${target} PRIVATE ${file})
endfunction()

# One feature plugin linked into `target` and registered before main, for a tool or benchmark that
# links the code a plugin serves (the movie renderer and its "svg") without loading plugins. Callable
# before the plugin is defined: the objects and the Qt libraries come with its object library.
function(zeq_link_feature_plugin target name)
    target_link_libraries(${target} PRIVATE zeq_feature_${name}_objects zeq_feature_plugins)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_linked_${name}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "// Generated: the feature plugin ${name} linked into ${target}.
#include \"plugins/FeaturePlugins.h\"

extern \"C\" QObject *zeq_feature_${name}();
namespace {
const bool linkedPluginRegistered = [] {
    zeq::platform::FeaturePlugins::registerLinked(QStringLiteral(\"${name}\"), &zeq_feature_${name});
    return true;
}();
} // namespace
")
    target_sources(${target} PRIVATE ${file})
endfunction()
