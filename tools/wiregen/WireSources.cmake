# selfix_wire_sources(<outvar> SCHEMA <file.wire> [IMPORTS <file.wire> ...])
#
# Generates the <Library>_Intf and <Library>_Invk units of a schema into
# ${PROJECT_BINARY_DIR}/gen/<folder of the schema>/ at build time and returns the generated
# sources in <outvar>, for the calling folder's selfix_library(). IMPORTS names the schemas of the
# imported libraries (their folders become the import folders, and a change to one regenerates).
set(SELFIX_WIREGEN ${CMAKE_CURRENT_LIST_DIR}/wiregen.py CACHE INTERNAL "wire schema generator")

function(selfix_wire_sources outvar)
    cmake_parse_arguments(A "" "SCHEMA" "IMPORTS" ${ARGN})
    if(NOT A_SCHEMA)
        message(FATAL_ERROR "selfix_wire_sources: SCHEMA is required")
    endif()
    get_filename_component(schema ${A_SCHEMA} ABSOLUTE)
    file(STRINGS ${schema} library_line REGEX "^library[ \t]+[A-Za-z_][A-Za-z0-9_]*" LIMIT_COUNT 1)
    string(REGEX REPLACE "^library[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\1" library "${library_line}")
    if(NOT library)
        message(FATAL_ERROR "selfix_wire_sources: ${schema} has no 'library' statement")
    endif()
    get_filename_component(schema_dir ${schema} DIRECTORY)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${schema_dir})
    set(out_dir ${PROJECT_BINARY_DIR}/gen/${folder})

    set(import_args "")
    set(import_files "")
    foreach(imp IN LISTS A_IMPORTS)
        get_filename_component(imp ${imp} ABSOLUTE)
        get_filename_component(imp_dir ${imp} DIRECTORY)
        list(APPEND import_args --import-dir ${imp_dir})
        list(APPEND import_files ${imp})
    endforeach()

    set(outputs
        ${out_dir}/${library}_Intf.h ${out_dir}/${library}_Intf.cpp
        ${out_dir}/${library}_Invk.h ${out_dir}/${library}_Invk.cpp)
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${Python3_EXECUTABLE} ${SELFIX_WIREGEN} ${schema} --out-dir ${out_dir}
                --source-root ${PROJECT_SOURCE_DIR} ${import_args}
        DEPENDS ${schema} ${import_files} ${SELFIX_WIREGEN}
        COMMENT "Generating ${library}_Intf and ${library}_Invk from ${folder}/${library}.wire"
        VERBATIM)
    set(${outvar} ${outputs} PARENT_SCOPE)
endfunction()
