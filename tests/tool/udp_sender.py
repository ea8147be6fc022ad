"""Sends a recording to 127.0.0.1:PORT as UDP datagrams of N packets each,
bare or wrapped in RTP (payload type 33), in bursts like a live stream's.
The count and the time are bounded by the recording's size.

Usage: udp_sender.py RECORDING PORT PACKETS_PER_DATAGRAM [rtp]
"""
import socket
import struct
import sys
import time

PACKET = 188
BURST = 16  # datagrams sent back to back, then a pause


def main():
    path, port, per_datagram = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    rtp = len(sys.argv) > 4 and sys.argv[4] == "rtp"
    data = open(path, "rb").read()
    step = PACKET * per_datagram
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    for number, offset in enumerate(range(0, len(data), step)):
        payload = data[offset:offset + step]
        if rtp:
            header = struct.pack("!BBHII", 0x80, 33, number & 0xFFFF, number * 3000, 0x7E1E7E47)
            payload = header + payload
        sender.sendto(payload, ("127.0.0.1", port))
        if number % BURST == BURST - 1:
            time.sleep(0.005)


main()
