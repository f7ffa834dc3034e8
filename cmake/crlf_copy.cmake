# cmake -DIN=<file> -DOUT=<file> -P crlf_copy.cmake
# Copies a text file with Windows line ends (CR LF), whatever it had before.
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}.new" "${text}")
file(RENAME "${OUT}.new" "${OUT}")
