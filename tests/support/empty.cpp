// The file that GoogleTest's precompiled header is made for: the tests' own options, no macro of theirs.
