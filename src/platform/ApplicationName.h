#pragma once
// The name of the application's own folders (settings, data) and of its
// settings file.
namespace platform {

inline constexpr char kApplicationName[] = "ZOKvideoDownloadApp";

} // namespace platform
