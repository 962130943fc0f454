// Platform layer library.
