#!/usr/bin/env python3
"""A desktop notification server for the tests: owns org.freedesktop.Notifications on the
session bus it is given (DBUS_SESSION_BUS_ADDRESS) and writes every call it receives to a
file, one JSON object a line. Prints "ready" once the name is its own.

Usage: notification_server.py RECORD_FILE
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.next_id = 0

    def write(self, entry):
        self.record.write(json.dumps(entry, ensure_ascii=False) + "\n")
        self.record.flush()

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        self.next_id += 1
        self.write({"call": "Notify", "id": self.next_id, "app_name": str(app_name), "app_icon": str(app_icon),
                    "summary": str(summary), "body": str(body),
                    "hints": {str(k): (int(v) if isinstance(v, (dbus.Byte, dbus.Int32, dbus.UInt32)) else str(v))
                              for k, v in hints.items()},
                    "expire_timeout": int(expire_timeout)})
        return dbus.UInt32(self.next_id)

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, notification_id):
        self.write({"call": "CloseNotification", "id": int(notification_id)})

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("shelfshot-test", "shelfshot", "1", "1.2")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    with open(sys.argv[1], "a", encoding="utf-8") as record:
        name = dbus.service.BusName(NAME, bus, do_not_queue=True)
        server = Server(bus, record)
        print("ready", flush=True)
        GLib.MainLoop().run()
        del name, server


if __name__ == "__main__":
    main()
