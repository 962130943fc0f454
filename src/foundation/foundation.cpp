// Foundation library.
