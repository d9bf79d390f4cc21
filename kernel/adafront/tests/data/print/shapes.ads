--  Declarations of most kinds, for the printer's round trip.
with Ada.Unchecked_Conversion;
package Shapes is
   pragma Elaborate_Body;

   type Color is (Red, Green, Blue);
   for Color use (Red => 1, Green => 2, Blue => 4);
   for Color'Size use 8;
   type Small is range -10 .. 10;
   type Byte is mod 2 ** 8;
   type Real is digits 6 range 0.0 .. 1.0;
   type Money is delta 0.01 digits 10;
   type Fix is delta 0.125 range 0.0 .. 8.0;
   type Vector is array (Positive range <>) of aliased Integer;
   type Matrix is array (1 .. 3, Color) of Float;
   type Shape (Kind : Color) is tagged record
      Name : String (1 .. 4) := "a""b ";
      case Kind is
         when Red =>
            Radius : Float;
         when Green | Blue =>
            null;
      end case;
   end record;
   type Circle is new Shape (Red) with record
      Area : Float := 0.0;  --  computed
   end record;
   type Empty is new Shape (Blue) with null record;
   type Ref is access all Shape'Class;
   type Proc is access procedure (X : in out Integer);
   type Func is access protected function (A : Integer) return Boolean;
   type Hidden is private;
   type Rec is record
      A : Byte;
      B : Byte;
   end record;
   for Rec use record
      A at 0 range 0 .. 7;
      B at 1 range 0 .. 7;
   end record;
   subtype Positive_Small is Small range 1 .. Small'Last;
   Zero : constant := 0;
   Limit : constant Small := Small'Last - 1;
   Failure : exception;
   function To_Byte is new Ada.Unchecked_Conversion (Character, Byte);
   generic
      type Item is private;
      with function "<" (L, R : Item) return Boolean is <>;
      Default : in Item;
   procedure Swap (A, B : in out Item);
   function "+" (L, R : Hidden) return Hidden;
   procedure Run (Value : Integer; Done : out Boolean);
   task type Worker (Id : Positive) is
      entry Start (N : Integer);
      entry Stop;
   end Worker;
   protected type Counter is
      procedure Add (N : Integer);
      function Value return Integer;
      entry Wait;
   private
      Count : Integer := 0;
   end Counter;
private
   type Hidden is new Integer;
end Shapes;
