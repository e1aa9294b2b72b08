"""Files of curves: the library's binary stream layout and its text dump, read into the
package's classes and written from them (the work is done in C++, src/io.cpp).

A stream file is typed curves one after another until its end, as `qvgeom demo --save` writes
them; a text dump holds records of the library's text layout (typed curves, typed geometry,
complex strings, boundaries, bare records of a kind, the spline library's text of an exchange
record) among any other text, as `qvgeom demo --dump`, the debug dump and the validation log
write them. Reading tells the two apart by the first bytes, as `qvgeom info` does.
"""

import os

from . import _core

# What a file holds besides curves of the kinds: data to fit (stream only), regions and points
# (text only).
_ONE_RECORD = None


def _records(curves):
    """A single record as a list of one; any other iterable as it is (a ComplexString is one
    record, not its members)."""
    global _ONE_RECORD
    if _ONE_RECORD is None:
        from ._capabilities import KINDS

        _ONE_RECORD = KINDS + (_core.Boundaries, _core.Point, _core.FitCurve)
    if isinstance(curves, _ONE_RECORD):
        return [curves]
    return list(curves)


def _format(format):
    if format is None:
        return ""
    if format not in ("stream", "text"):
        raise ValueError(f'format must be "stream" or "text", not {format!r}')
    return format


def load(path, format=None):
    """Every record of the file at `path`, each as an object of its class (Line, Arc, BSpline,
    ..., ComplexString, FitCurve; Boundaries and Point from a text dump), in file order.

    format: "stream" or "text"; None tells them apart by the first bytes (control characters
    other than blanks: the stream layout). A record that cannot be read raises ReadError with
    the record's number and the byte (stream) or line (text) where reading failed; nothing read
    before it is returned. An empty file holds no records."""
    return _core.load_file(os.fspath(path), _format(format))


def loads(data, format=None):
    """Every record of `data` (bytes in a file's layout), as load() reads a file."""
    return _core.load_bytes(bytes(data), _format(format))


def save(path, curves, format="stream", exchange=False):
    """Writes the curves (one curve, or an iterable of curves) to the file at `path`, replacing
    it: format "stream" the binary stream layout, each curve a typed curve with its type tag
    (FitCurve included; Boundaries and Point have no stream layout); "text" the text dump, each
    record followed by an empty line (curves as typed curves, Boundaries as a boundaries block,
    Point as typed geometry; FitCurve has no text form), `exchange` adding each curve's exchange
    block. Every object is checked before the file is opened (TypeError); a record the library
    refuses to write raises its Error with the index of the curve, and the file then holds the
    records before it."""
    _core.save_file(os.fspath(path), _records(curves), _format(format) or "stream",
                    bool(exchange))


def dumps(curves, format="stream", exchange=False):
    """The bytes save() would write for the curves."""
    return _core.save_bytes(_records(curves), _format(format) or "stream", bool(exchange))
