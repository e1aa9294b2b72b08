// The kernel target before its first algorithm file exists.
