"""Copies of large trees that the tests only read: hard links where the file system allows them."""
import os
import shutil


def link_or_copy(source, destination):
    """A hard link of source at destination, or a copy where no link can be made."""
    try:
        os.link(source, destination)
    except OSError:
        shutil.copy2(source, destination)
