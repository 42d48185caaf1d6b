; Does nothing: returns at once (to the int 20h at the start of its program
; segment prefix). A program's start-up and end as DOS and the command
; interpreter make them, with nothing of its own; bench/calls.py also pads
; it with zeros to another program's size to time the loading of that size.
        org 100h
        ret
