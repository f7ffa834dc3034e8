#!/usr/bin/env python3
"""A display server that never answers: mute_socket.py PATH

Listens on the Unix socket PATH, accepts every connection and reads nothing,
so a client waits for its first reply forever. Runs until killed."""
import os
import socket
import sys

path = sys.argv[1]
if os.path.exists(path):
    os.unlink(path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
os.chmod(path, 0o777)
server.listen(8)
held = []
while True:
    connection, _ = server.accept()
    held.append(connection)
