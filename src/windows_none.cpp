// The windows layer has no windows of its own yet; this keeps the library well-formed.
