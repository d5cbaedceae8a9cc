// Placeholder so that a folder without sources still forms a library.
namespace kelvaro { int kelvaro_empty_library_marker = 0; }
