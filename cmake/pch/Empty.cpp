// The unit the shared precompiled headers are made with (cmake/Quilmar.cmake qm_build_speed).
